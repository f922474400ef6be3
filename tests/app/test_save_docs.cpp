// The save file as README and the manual page describe it: every key of the profile table, with
// the default and the range the table gives it, so the documentation cannot drift from the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameProfile.h"

namespace {

std::string readFile(const std::string& relative) {
  std::ifstream in(std::string(VORNIX_SOURCE_DIR) + "/" + relative);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// "Tool1Count" -> {"Tool", 1, "Count"}; false for a key without a number.
bool splitNumbered(const std::string& key, std::string& prefix, int& n, std::string& suffix) {
  static const std::regex numbered("([A-Za-z]+)([0-9]+)([A-Za-z]*)");
  std::smatch m;
  if (!std::regex_match(key, m, numbered)) return false;
  prefix = m[1];
  n = std::stoi(m[2]);
  suffix = m[3];
  return true;
}

// The keys a table row's first cell names: `A`, `B` or a family `X1Y` .. `X6Y` (or .. `6`).
std::vector<std::string> keysOfCell(const std::string& cell) {
  static const std::regex quoted("`([^`]+)`");
  std::vector<std::string> names;
  for (std::sregex_iterator it(cell.begin(), cell.end(), quoted), end; it != end; ++it)
    names.push_back((*it)[1]);
  std::string prefix, suffix;
  int first = 0;
  if (names.size() == 2 && cell.find("..") != std::string::npos &&
      splitNumbered(names[0], prefix, first, suffix)) {
    std::string p2, s2;
    int last = 0;
    if (!splitNumbered(names[1], p2, last, s2)) last = std::stoi(names[1]);
    std::vector<std::string> family;
    for (int n = first; n <= last; ++n) family.push_back(prefix + std::to_string(n) + suffix);
    return family;
  }
  return names;
}

std::string unquoted(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '`') out += c;
  const size_t a = out.find_first_not_of(' '), b = out.find_last_not_of(' ');
  return a == std::string::npos ? "" : out.substr(a, b - a + 1);
}

}  // namespace

TEST(SaveFileDocs, TheReadmeTableGivesEveryKeyItsDefaultAndRange) {
  const std::string readme = readFile("README.md");
  const size_t section = readme.find("### The save file");
  ASSERT_NE(section, std::string::npos);
  // key -> {default cell, accepted cell}
  std::map<std::string, std::pair<std::string, std::string>> rows;
  std::istringstream lines(readme.substr(section));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream cellStream(line.substr(1));
    for (std::string cell; std::getline(cellStream, cell, '|');) cells.push_back(cell);
    if (cells.size() < 4) continue;
    for (const std::string& key : keysOfCell(cells[0]))
      rows[key] = {unquoted(cells[2]), unquoted(cells[3])};
  }
  for (const ProfileKey& k : profileKeys()) {
    SCOPED_TRACE(k.key);
    auto row = rows.find(k.key);
    ASSERT_NE(row, rows.end()) << "not in the README's table";
    const bool flag = k.type == ProfileKey::kBool;
    EXPECT_EQ(row->second.first,
              flag ? (k.defaultValue ? "true" : "false") : std::to_string(k.defaultValue));
    const std::string range =
        flag ? "true, false" : std::to_string(k.minValue) + " to " + std::to_string(k.maxValue);
    EXPECT_EQ(row->second.second.rfind(range, 0), 0u) << row->second.second;
  }
}

TEST(SaveFileDocs, TheManualPageNamesEveryKey) {
  const std::string page = readFile("packaging/vornix.6.in");
  ASSERT_FALSE(page.empty());
  // A family is named by its first and last key ("Tool1Count to Tool6Count").
  std::map<std::pair<std::string, std::string>, int> lastOfFamily;
  for (const ProfileKey& k : profileKeys()) {
    std::string prefix, suffix;
    int n = 0;
    if (splitNumbered(k.key, prefix, n, suffix)) {
      int& last = lastOfFamily[{prefix, suffix}];
      last = std::max(last, n);
      continue;
    }
    EXPECT_NE(page.find(k.key), std::string::npos) << k.key;
  }
  for (const auto& [family, last] : lastOfFamily) {
    const std::string first = family.first + "1" + family.second;
    const std::string end = family.first + std::to_string(last) + family.second;
    EXPECT_NE(page.find(first), std::string::npos) << first;
    EXPECT_NE(page.find(end), std::string::npos) << end;
  }
  for (const char* file : {"settings.json.prev", "#crc32", "damaged"})
    EXPECT_NE(page.find(file), std::string::npos) << file;
}
