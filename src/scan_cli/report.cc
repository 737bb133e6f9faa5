/*
 * Turns the events of a scan into one of three outputs behind the Report interface: readable
 * lines, one JSON object per line, or NUL-ended paths for scripts. Each form writes findings to
 * `out` and sends errors to `errors` as a "velmora-scan: " line; the JSON form also puts each
 * error on `out` as an object. A caller gets a form from one of the Make functions, reports each
 * event as it happens, and ends with Summarize, which flushes `out`.
 */
#include "scan_cli/report.h"

#include <cstdio>

#include "platform/file_attributes.h"
#include "scan_cli/text_escape.h"

namespace velmora::scan_cli {
namespace {

// Any kind other than kThreat is printed as "heuristic".
const char* KindName(FindingKind kind) {
  return kind == FindingKind::kThreat ? "threat" : "heuristic";
}

// Always three decimals, so 1.23456 becomes "1.235"; snprintf cuts the text short rather than
// writing past the 32 bytes.
std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// Only the path is escaped for the terminal; the reason is written as it is.
void WriteError(std::ostream& errors, const ScanError& error) {
  errors << "velmora-scan: " << EscapeForTerminal(error.path) << ": " << error.reason << '\n';
}

class LineReport : public Report {
 public:
  LineReport(std::ostream& out, std::ostream& errors) : out_(out), errors_(errors) {}

  // Fields come in a fixed order: path, kind and rule, then the quoted ending and the related path
  // only when they are non-empty, and last the attribute word or "unreadable" when none could be
  // read.
  void Found(const Finding& finding) override {
    out_ << EscapeForTerminal(finding.path) << ": " << KindName(finding.kind) << ' '
         << finding.rule;
    if (!finding.ending.empty()) out_ << " \"" << finding.ending << '"';
    if (!finding.related.empty()) out_ << ' ' << EscapeForTerminal(finding.related);
    out_ << " (attributes ";
    if (finding.attributes) {
      out_ << Word(*finding.attributes);
    } else {
      out_ << "unreadable";
    }
    out_ << ")\n";
  }

  void Changed(const Change& change) override {
    out_ << EscapeForTerminal(change.path) << ": unhidden (attributes " << Word(change.before)
         << " -> " << Word(change.after) << ")\n";
  }

  void Failed(const ScanError& error) override { WriteError(errors_, error); }

  // The findings total is worked out here as threats plus heuristic findings rather than kept in
  // Summary. The flush makes sure everything buffered has reached `out`.
  void Summarize(const Summary& summary) override {
    out_ << "summary: " << summary.entries << " entries examined, "
         << summary.threats + summary.heuristic_findings << " findings (" << summary.threats
         << " threats, " << summary.heuristic_findings << " heuristic), " << summary.changes
         << " changes, " << summary.errors << " errors, " << Seconds(summary.seconds)
         << " seconds\n";
    out_.flush();
  }

 private:
  // The decimal number, then its letters, so a word of 0 prints as "0 -".
  static std::string Word(std::uint32_t attributes) {
    return std::to_string(attributes) + ' ' + AttributeLetters(attributes);
  }

  std::ostream& out_;
  std::ostream& errors_;
};

// Paths that are not UTF-8 also come as their exact bytes.
std::string JsonPath(const char* key, const std::string& path) {
  // The key names the field and, for a path that is not well-formed UTF-8, also a second field:
  // key "path" gives "path":... followed by "path_hex":"...".
  std::string field = std::string("\"") + key + "\":" + JsonString(path);
  if (!IsWellFormedUtf8(path))
    field += std::string(",\"") + key + "_hex\":\"" + HexBytes(path) + '"';
  return field;
}

class JsonReport : public Report {
 public:
  JsonReport(std::ostream& out, std::ostream& errors) : out_(out), errors_(errors) {}

  // Attributes are written as a bare number, or null when they could not be read; ending and
  // related appear only when they are non-empty.
  void Found(const Finding& finding) override {
    out_ << "{\"type\":\"finding\",\"kind\":\"" << KindName(finding.kind) << "\","
         << JsonPath("path", finding.path) << ",\"attributes\":";
    if (finding.attributes) {
      out_ << *finding.attributes;
    } else {
      out_ << "null";
    }
    out_ << ",\"rule\":\"" << finding.rule << '"';
    if (!finding.ending.empty()) out_ << ",\"ending\":" << JsonString(finding.ending);
    if (!finding.related.empty()) out_ << ',' << JsonPath("related", finding.related);
    out_ << "}\n";
  }

  void Changed(const Change& change) override {
    out_ << "{\"type\":\"change\"," << JsonPath("path", change.path)
         << ",\"attributes_before\":" << change.before << ",\"attributes_after\":" << change.after
         << "}\n";
  }

  // Each error goes to both streams: as an object on `out` and as a line on `errors`.
  void Failed(const ScanError& error) override {
    out_ << "{\"type\":\"error\"," << JsonPath("path", error.path)
         << ",\"reason\":" << JsonString(error.reason) << "}\n";
    WriteError(errors_, error);
  }

  // The exit_code field carries the same value Scan returns, so a reader of the JSON sees the
  // outcome without the process status.
  void Summarize(const Summary& summary) override {
    out_ << "{\"type\":\"summary\",\"format\":1,\"entries\":" << summary.entries
         << ",\"findings\":" << summary.threats + summary.heuristic_findings
         << ",\"threats\":" << summary.threats
         << ",\"heuristic_findings\":" << summary.heuristic_findings
         << ",\"changes\":" << summary.changes << ",\"errors\":" << summary.errors
         << ",\"seconds\":" << Seconds(summary.seconds) << ",\"exit_code\":" << summary.exit_code
         << "}\n";
    out_.flush();
  }

 private:
  std::ostream& out_;
  std::ostream& errors_;
};

class PathListReport : public Report {
 public:
  PathListReport(std::ostream& out, std::ostream& errors) : out_(out), errors_(errors) {}

  // Paths are written without escaping, and each one ends in a NUL, so a path that contains a
  // newline still splits correctly.
  void Found(const Finding& finding) override {
    // A shortcut can be reported by two layout rules, one right after the other.
    if (finding.path == last_) return;
    last_ = finding.path;
    out_ << finding.path << '\0';
  }
  // Changes are not written, so `out` holds nothing but paths.
  void Changed(const Change&) override {}
  void Failed(const ScanError& error) override { WriteError(errors_, error); }
  void Summarize(const Summary&) override { out_.flush(); }

 private:
  std::ostream& out_;
  std::ostream& errors_;
  // The last path written. It starts empty, so a first finding whose path is empty is not written.
  std::string last_;
};

}  // namespace

// Bits are tested in table order, so the letters always come out in that order whichever bits are
// set. A word with only the hidden and archive bits gives "HA", and bits missing from the table
// are ignored.
std::string AttributeLetters(std::uint32_t attributes) {
  struct Letter {
    std::uint32_t bit;
    char letter;
  };
  constexpr Letter kLetters[] = {
      {platform::kAttributeReadOnly, 'R'},    {platform::kAttributeHidden, 'H'},
      {platform::kAttributeSystem, 'S'},      {platform::kAttributeVolumeLabel, 'V'},
      {platform::kAttributeDirectory, 'D'},   {platform::kAttributeArchive, 'A'},
      {platform::kAttributeReparsePoint, 'L'}};
  std::string letters;
  for (const Letter& letter : kLetters) {
    if (attributes & letter.bit) letters += letter.letter;
  }
  return letters.empty() ? "-" : letters;
}

// The report keeps references to both streams, so they must outlive it.
std::unique_ptr<Report> MakeLineReport(std::ostream& out, std::ostream& errors) {
  return std::make_unique<LineReport>(out, errors);
}

std::unique_ptr<Report> MakeJsonReport(std::ostream& out, std::ostream& errors) {
  return std::make_unique<JsonReport>(out, errors);
}

std::unique_ptr<Report> MakePathListReport(std::ostream& out, std::ostream& errors) {
  return std::make_unique<PathListReport>(out, errors);
}

}  // namespace velmora::scan_cli
