#include "platform/task_scheduler_win32.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <sddl.h>
#include <taskschd.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "platform/code_page_win32.h"
#include "platform/unique_handle_win32.h"

// The logon trigger's interface, which this SDK's header leaves out. COM interfaces have no
// virtual destructor by design.
// clang-format off
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
MIDL_INTERFACE("72DADE38-FAE4-4b3e-BAF4-5D009AF02B1C")
ILogonTrigger : public ITrigger {
 public:
  virtual HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Delay(BSTR delay) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_UserId(BSTR* user) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_UserId(BSTR user) = 0;
};
#pragma GCC diagnostic pop
// Gives ILogonTrigger the identifier that __uuidof looks up, which ComPtr::As needs to query a
// trigger for that interface.
__CRT_UUID_DECL(ILogonTrigger,
                0x72dade38, 0xfae4, 0x4b3e, 0xba, 0xf4, 0x5d, 0x00, 0x9a, 0xf0, 0x2b, 0x1c)
// clang-format on

namespace velmora::platform {
namespace {

using Microsoft::WRL::ComPtr;

// No time limit, in the scheduler's duration syntax.
constexpr wchar_t kNoTimeLimit[] = L"PT0S";
// The scheduler's default priority (7) starts programs below normal priority; a guard the user
// works with runs at normal priority, like one started from the desktop.
constexpr int kNormalPriority = 4;

// COM for the current thread, for one call.
class ComApartment {
 public:
  // The result is kept so that CoUninitialize balances only a successful initialisation.
  ComApartment() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  // Already initialised in another model is fine: COM is usable all the same.
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

// A BSTR owned for one call.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const std::wstring& text) : text_(::SysAllocString(text.c_str())) {}
  ~Bstr() { ::SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return text_; }
  // Frees any string it holds before handing out the slot, so one Bstr can be filled again without
  // leaking, and a getter that fails leaves it null.
  BSTR* out() {
    ::SysFreeString(text_);
    text_ = nullptr;
    return &text_;
  }
  // A null BSTR, as left by a failed or skipped getter, reads as empty text.
  std::wstring text() const { return text_ != nullptr ? std::wstring(text_) : std::wstring(); }

 private:
  BSTR text_ = nullptr;
};

std::wstring Wide(const std::string& text) { return Widened(text, CP_ACP); }
std::string Narrow(const std::wstring& text) { return Narrowed(text, CP_ACP); }

// DOMAIN\user for an account given by name or as a SID string (the scheduler may keep either).
std::wstring AccountName(const std::wstring& account) {
  // Only text starting with "S-1-" is taken for a SID string. A name, or a SID that cannot be
  // converted or looked up, comes back unchanged.
  if (account.rfind(L"S-1-", 0) != 0) return account;
  PSID sid = nullptr;
  if (!::ConvertStringSidToSidW(account.c_str(), &sid)) return account;
  wchar_t name[256];
  wchar_t domain[256];
  DWORD name_size = 256;
  DWORD domain_size = 256;
  SID_NAME_USE use{};
  const BOOL found =
      ::LookupAccountSidW(nullptr, sid, name, &name_size, domain, &domain_size, &use);
  ::LocalFree(sid);
  if (!found) return account;
  return domain_size > 0 ? std::wstring(domain) + L"\\" + name : std::wstring(name);
}

bool SameAccount(const std::wstring& a, const std::wstring& b) {
  const std::wstring first = AccountName(a);
  const std::wstring second = AccountName(b);
  // Both sides are resolved first, so a SID string and the account name it stands for compare
  // equal. The comparison ignores case.
  return ::CompareStringOrdinal(first.c_str(), -1, second.c_str(), -1, TRUE) == CSTR_EQUAL;
}

VARIANT EmptyVariant() {
  VARIANT empty;
  ::VariantInit(&empty);
  return empty;
}

// The VARIANT only borrows the BSTR, so the Bstr it came from must outlive every use of the
// VARIANT.
VARIANT StringVariant(BSTR text) {
  VARIANT value = EmptyVariant();
  value.vt = VT_BSTR;
  value.bstrVal = text;  // still owned by the caller
  return value;
}

ComPtr<ITaskService> ConnectedService() {
  ComPtr<ITaskService> service;
  if (FAILED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&service)))) {
    return nullptr;
  }
  // With all four arguments empty, Connect reaches the local machine as the current user.
  const VARIANT none = EmptyVariant();
  if (FAILED(service->Connect(none, none, none, none))) return nullptr;
  return service;
}

// An existing folder is opened first. Only when that fails and `create` is set is the folder
// created from the root, using its whole path and the default security that an empty VARIANT asks
// for.
ComPtr<ITaskFolder> Folder(ITaskService& service, const std::string& path, bool create) {
  ComPtr<ITaskFolder> folder;
  Bstr wide_path(Wide(path));
  if (SUCCEEDED(service.GetFolder(wide_path.get(), &folder))) return folder;
  if (!create) return nullptr;
  ComPtr<ITaskFolder> root;
  Bstr root_path(L"\\");
  if (FAILED(service.GetFolder(root_path.get(), &root))) return nullptr;
  const VARIANT default_security = EmptyVariant();
  if (FAILED(root->CreateFolder(wide_path.get(), default_security, &folder))) return nullptr;
  return folder;
}

// The names of every task in the folder, hidden ones too. Where the scheduler cannot list a
// folder (Wine's cannot), the names are those of the files it keeps the tasks in, below the
// system folder's "Tasks", which is where Windows keeps them too.
bool TaskNames(ITaskFolder& folder, const std::string& folder_path,
               std::vector<std::wstring>& names) {
  ComPtr<IRegisteredTaskCollection> tasks;
  LONG count = 0;
  // Hidden tasks are listed too, so none is left behind. A count that cannot be read counts as a
  // failed listing.
  HRESULT listed = folder.GetTasks(TASK_ENUM_HIDDEN, &tasks);
  if (SUCCEEDED(listed)) listed = tasks->get_Count(&count);
  // E_NOTIMPL, from either listing or counting, is the only result that switches to reading the
  // folder on disk. Any other failure returns false.
  if (listed == E_NOTIMPL) {
    wchar_t system[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    WIN32_FIND_DATAW entry;
    const UniqueFindHandle search(::FindFirstFileW(
        (std::wstring(system) + L"\\Tasks" + Wide(folder_path) + L"\\*").c_str(), &entry));
    // When no file matches the pattern, the folder is empty and the result is true with no names.
    // Any other failure to search returns false.
    if (!search) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
      // Directories, "." and ".." among them, are skipped; only files are taken as task names.
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        names.push_back(entry.cFileName);
    } while (::FindNextFileW(search.get(), &entry));
    return true;
  }
  if (FAILED(listed)) return false;
  for (LONG i = 1; i <= count; ++i) {
    VARIANT index = EmptyVariant();
    index.vt = VT_I4;
    index.lVal = i;
    ComPtr<IRegisteredTask> task;
    Bstr name;
    // One task that cannot be read or named fails the whole listing, so RemoveFolder then deletes
    // nothing at all.
    if (FAILED(tasks->get_Item(index, &task)) || FAILED(task->get_Name(name.out()))) return false;
    names.push_back(name.text());
  }
  return true;
}

// Whether one of the triggers is a logon trigger for that account.
bool HasLogonTriggerFor(ITaskDefinition& definition, const std::wstring& account) {
  ComPtr<ITriggerCollection> triggers;
  LONG count = 0;
  if (FAILED(definition.get_Triggers(&triggers)) || FAILED(triggers->get_Count(&count))) {
    return false;
  }
  for (LONG i = 1; i <= count; ++i) {
    ComPtr<ITrigger> trigger;
    TASK_TRIGGER_TYPE2 type{};
    // Triggers that cannot be read, or that are of another type, are skipped rather than treated
    // as failures.
    if (FAILED(triggers->get_Item(i, &trigger)) || FAILED(trigger->get_Type(&type)) ||
        type != TASK_TRIGGER_LOGON) {
      continue;
    }
    ComPtr<ILogonTrigger> logon;
    Bstr user;
    // The first logon trigger whose user resolves to the same account decides the result. A logon
    // trigger naming another user does not count.
    if (SUCCEEDED(trigger.As(&logon)) && SUCCEEDED(logon->get_UserId(user.out())) &&
        SameAccount(user.text(), account)) {
      return true;
    }
  }
  return false;
}

// Returns the program of the first action only, and only when that action is an exec action.
// Anything else gives empty text.
std::string FirstProgram(ITaskDefinition& definition) {
  ComPtr<IActionCollection> actions;
  ComPtr<IAction> action;
  ComPtr<IExecAction> exec;
  Bstr path;
  if (FAILED(definition.get_Actions(&actions)) || FAILED(actions->get_Item(1, &action)) ||
      FAILED(action.As(&exec)) || FAILED(exec->get_Path(path.out()))) {
    return {};
  }
  return Narrow(path.text());
}

// Text as XML character data or attribute value.
std::string XmlEscaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

const char* Flag(bool value) { return value ? "true" : "false"; }

// The task in the scheduler's own XML form. The definition's object model would do the same,
// but not every scheduler implements all of its properties (Wine's has no run level there),
// while each reads this form.
std::string TaskXml(const LogonTask& task) {
  const std::string user = XmlEscaped(task.user);
  // The declaration names UTF-16 to match the wide BSTR in which Register hands this text over.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
      "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
      "  <RegistrationInfo>\n"
      "    <Author>Velmora</Author>\n"
      "    <Description>Starts the Velmora guard when the user logs on.</Description>\n"
      "  </RegistrationInfo>\n";
  // Without `logon_trigger` the task is written with no Triggers element at all.
  if (task.logon_trigger) {
    xml += "  <Triggers>\n    <LogonTrigger>\n      <Enabled>true</Enabled>\n      <UserId>" +
           user + "</UserId>\n    </LogonTrigger>\n  </Triggers>\n";
  }
  // The principal id "Author" is the one the Actions element's Context refers to. The user is
  // escaped once and used for both the trigger and the principal.
  xml += "  <Principals>\n    <Principal id=\"Author\">\n      <UserId>" + user +
         "</UserId>\n      <LogonType>InteractiveToken</LogonType>\n      <RunLevel>" +
         (task.highest_run_level ? "HighestAvailable" : "LeastPrivilege") +
         "</RunLevel>\n    </Principal>\n  </Principals>\n";
  // Both battery settings are written as the negation of `runs_on_battery`, and Find reads it back
  // as true only when both are false. The time limit is either "PT0S" or 72 hours, and Find checks
  // only for "PT0S". IgnoreNew leaves a running instance alone when the task is started again.
  xml += std::string("  <Settings>\n") +
         "    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\n" +
         "    <DisallowStartIfOnBatteries>" + Flag(!task.runs_on_battery) +
         "</DisallowStartIfOnBatteries>\n" + "    <StopIfGoingOnBatteries>" +
         Flag(!task.runs_on_battery) + "</StopIfGoingOnBatteries>\n" + "    <ExecutionTimeLimit>" +
         (task.no_time_limit ? "PT0S" : "PT72H") + "</ExecutionTimeLimit>\n" + "    <Priority>" +
         std::to_string(kNormalPriority) + "</Priority>\n" + "    <Enabled>true</Enabled>\n" +
         "  </Settings>\n";
  xml += "  <Actions Context=\"Author\">\n    <Exec>\n      <Command>" + XmlEscaped(task.program) +
         "</Command>\n    </Exec>\n  </Actions>\n</Task>\n";
  return xml;
}

}  // namespace

std::string Win32TaskScheduler::CurrentUser() {
  HANDLE raw_token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw_token)) return {};
  const UniqueKernelHandle token(raw_token);
  DWORD size = 0;
  ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) {
    return {};
  }
  PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  char name[256];
  char domain[256];
  DWORD name_size = sizeof name;
  DWORD domain_size = sizeof domain;
  SID_NAME_USE use{};
  if (!::LookupAccountSidA(nullptr, sid, name, &name_size, domain, &domain_size, &use)) return {};
  // On success the sizes hold the lengths copied. With no domain, the result is the bare name.
  return domain_size > 0 ? std::string(domain) + "\\" + name : std::string(name);
}

std::optional<LogonTask> Win32TaskScheduler::Find(const std::string& folder_path,
                                                  const std::string& name) {
  // Declared before every COM pointer below, so all of them are released before COM is
  // uninitialised.
  const ComApartment com;
  if (!com.usable()) return std::nullopt;
  const ComPtr<ITaskService> service = ConnectedService();
  if (!service) return std::nullopt;
  const ComPtr<ITaskFolder> folder = Folder(*service.Get(), folder_path, false);
  ComPtr<IRegisteredTask> registered;
  ComPtr<ITaskDefinition> definition;
  Bstr wide_name(Wide(name));
  // A missing folder, a missing task or an unreadable definition all give nothing.
  if (!folder || FAILED(folder->GetTask(wide_name.get(), &registered)) ||
      FAILED(registered->get_Definition(&definition))) {
    return std::nullopt;
  }
  LogonTask task;
  task.folder = folder_path;
  task.name = name;
  ComPtr<IPrincipal> principal;
  Bstr user;
  // A getter's failure is ignored and leaves the default: an empty user, least privilege, and
  // battery flags set so that `runs_on_battery` stays false.
  TASK_RUNLEVEL_TYPE run_level = TASK_RUNLEVEL_LUA;
  if (SUCCEEDED(definition->get_Principal(&principal))) {
    principal->get_UserId(user.out());
    principal->get_RunLevel(&run_level);
  }
  task.user = Narrow(AccountName(user.text()));
  task.highest_run_level = run_level == TASK_RUNLEVEL_HIGHEST;
  task.logon_trigger = HasLogonTriggerFor(*definition.Get(), user.text());
  task.program = FirstProgram(*definition.Get());
  ComPtr<ITaskSettings> settings;
  if (SUCCEEDED(definition->get_Settings(&settings))) {
    Bstr limit;
    VARIANT_BOOL refuses_on_battery = VARIANT_TRUE;
    VARIANT_BOOL stops_on_battery = VARIANT_TRUE;
    settings->get_ExecutionTimeLimit(limit.out());
    settings->get_DisallowStartIfOnBatteries(&refuses_on_battery);
    settings->get_StopIfGoingOnBatteries(&stops_on_battery);
    task.no_time_limit = limit.text() == kNoTimeLimit;
    task.runs_on_battery = refuses_on_battery == VARIANT_FALSE && stops_on_battery == VARIANT_FALSE;
  }
  return task;
}

bool Win32TaskScheduler::Register(const LogonTask& task) {
  const ComApartment com;
  if (!com.usable()) return false;
  const ComPtr<ITaskService> service = ConnectedService();
  if (!service) return false;
  const ComPtr<ITaskFolder> folder = Folder(*service.Get(), task.folder, true);
  if (!folder) return false;
  Bstr name(Wide(task.name));
  // The name, XML and user are widened with the ANSI code page and held as BSTRs until
  // RegisterTask returns.
  Bstr xml(Wide(TaskXml(task)));
  Bstr user(Wide(task.user));
  const VARIANT account = StringVariant(user.get());
  const VARIANT none = EmptyVariant();
  ComPtr<IRegisteredTask> registered;
  // TASK_CREATE_OR_UPDATE replaces any task of that name. No password is passed, since the
  // interactive-token logon runs the task in the user's own session.
  return SUCCEEDED(folder->RegisterTask(name.get(), xml.get(), TASK_CREATE_OR_UPDATE, account, none,
                                        TASK_LOGON_INTERACTIVE_TOKEN, none, &registered));
}

bool Win32TaskScheduler::RemoveFolder(const std::string& folder_path) {
  const ComApartment com;
  if (!com.usable()) return false;
  const ComPtr<ITaskService> service = ConnectedService();
  if (!service) return false;
  const ComPtr<ITaskFolder> folder = Folder(*service.Get(), folder_path, false);
  // A folder that does not exist counts as removed.
  if (!folder) return true;
  std::vector<std::wstring> names;
  // Every task is deleted before the folder. The first failure returns false and leaves the folder
  // in place.
  if (!TaskNames(*folder.Get(), folder_path, names)) return false;
  for (const std::wstring& name : names) {
    Bstr task_name(name);
    if (FAILED(folder->DeleteTask(task_name.get(), 0))) return false;
  }
  ComPtr<ITaskFolder> root;
  Bstr root_path(L"\\");
  Bstr wide_path(Wide(folder_path));
  // The folder is deleted through the root by its full path, the same way Folder creates it.
  return SUCCEEDED(service->GetFolder(root_path.get(), &root)) &&
         SUCCEEDED(root->DeleteFolder(wide_path.get(), 0));
}

}  // namespace velmora::platform
