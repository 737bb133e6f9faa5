/*
 * Decides whether a directory entry is a threat from its name and whole attribute value, using the
 * header's two ending tables and attribute table. MatchThreat tries the always-threat endings
 * first. It tries the hidden-threat endings only for an exact hidden attribute value. Each name
 * test folds just the name, so table endings must be lower case.
 */
#include "search/threat_rules.h"

#include <algorithm>

#include "text/ascii_case.h"

namespace velmora::search {

bool EndsWithFolded(std::string_view name, std::string_view ending) {
  // An empty ending passes both checks and matches every name, since equal over an empty range is
  // true.
  if (name.size() < ending.size()) return false;
  // Every entry of a scan meets every ending; most differ in their last character already.
  if (!ending.empty() && text::FoldAsciiLetter(name.back()) != ending.back()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  return std::equal(tail.begin(), tail.end(), ending.begin(),
                    [](char n, char e) { return text::FoldAsciiLetter(n) == e; });
}

namespace {

template <std::size_t N>
std::string_view FirstEnding(std::string_view name,
                             const std::array<std::string_view, N>& endings) {
  for (std::string_view ending : endings) {
    if (EndsWithFolded(name, ending)) return ending;
  }
  return {};
}

}  // namespace

std::string_view FindAlwaysThreatEnding(std::string_view name) {
  return FirstEnding(name, kAlwaysThreatEndings);
}

std::string_view FindHiddenThreatEnding(std::string_view name) {
  return FirstEnding(name, kHiddenThreatEndings);
}

ThreatMatch MatchThreat(std::string_view name, std::int32_t attributes) {
  if (const std::string_view ending = FindAlwaysThreatEnding(name); !ending.empty()) {
    return {ThreatRule::kAlwaysThreatEnding, ending};
  }
  // Example: "Setup.EXE" with 34 misses the always table, then matches "exe" here; with 38 it is
  // no threat.
  if (IsHiddenThreatAttribute(attributes)) {
    if (const std::string_view ending = FindHiddenThreatEnding(name); !ending.empty()) {
      return {ThreatRule::kHiddenThreatEnding, ending};
    }
  }
  return {};
}

bool IsHiddenThreatAttribute(std::int32_t attributes) {
  return std::find(kHiddenThreatAttributes.begin(), kHiddenThreatAttributes.end(), attributes) !=
         kHiddenThreatAttributes.end();
}

}  // namespace velmora::search
