/*
 * Turns the text of a string table file into entries, and lists the entries' texts by id.
 * ParseLine sends each line to a handler by its first word. A group is added to table_ before it
 * has any texts; openGroup_ then marks it until its four variant lines have filled it, and
 * CloseGroup refuses any other entry or the end of the file before that. Register claims names and
 * ids across the whole table and has to run just before the entry is appended. The first step that
 * fails reports through Fail, and its callers return at once.
 */
#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "string_table.h"
#include "table_line.h"
#include "utf.h"

namespace strgen {
namespace {

// The index does double duty: it is the place of the text in the entry's texts and its offset from
// the group id. Tags must match exactly, case included.
std::optional<int> VariantIndex(std::string_view word) {
  for (std::size_t i = 0; i < kVariantTags.size(); ++i) {
    if (kVariantTags[i] == word) return static_cast<int>(i);
  }
  return std::nullopt;
}

class Parser : TableReader {
 public:
  explicit Parser(std::string_view fileName) : TableReader(fileName) {}

  ParseResult Run(std::string_view content) {
    ReadLines(content, [this](std::string_view rest) { ParseLine(rest); });
    // The end of the file can leave a group short, which no further statement would notice. An
    // earlier failure is kept and this check skipped.
    if (!failed()) CloseGroup();
    ParseResult result;
    if (failed()) {
      result.error = TakeError();
    } else {
      result.table = std::move(table_);
    }
    return result;
  }

 private:
  void ParseLine(std::string_view rest) {
    const std::string_view keyword = TakeWord(rest);
    // Variants are tested first because they are the lines that may come while a group is open;
    // the two statements below require that none is.
    if (const auto variant = VariantIndex(keyword)) {
      ParseVariant(*variant, rest);
    } else if (keyword == "group") {
      if (CloseGroup()) ParseGroup(rest);
    } else if (keyword == "text") {
      if (CloseGroup()) ParseText(rest);
    } else {
      Fail("unknown keyword '" + std::string(keyword) + "'");
    }
  }

  void ParseGroup(std::string_view rest) {
    TableEntry entry;
    // Must be set before ParseIdAndName and Register, which use it to reckon with four ids instead
    // of one.
    entry.isGroup = true;
    if (!ParseIdAndName(rest, entry)) return;
    if (!SkipBlanks(rest).empty()) {
      Fail("unexpected text after group name; the variants follow on their own lines");
      return;
    }
    if (!Register(entry)) return;
    table_.entries.push_back(std::move(entry));
    // An index, not a pointer, in the same form as the values of owners_; it holds even if the
    // vector moves its elements.
    openGroup_ = table_.entries.size() - 1;
  }

  void ParseText(std::string_view rest) {
    TableEntry entry;
    if (!ParseIdAndName(rest, entry)) return;
    std::u16string text;
    // The text is checked before the id and name are claimed, so an entry with a bad text claims
    // nothing.
    if (!ParseTextValue(rest, text)) return;
    entry.texts.push_back(std::move(text));
    if (!Register(entry)) return;
    table_.entries.push_back(std::move(entry));
  }

  void ParseVariant(int variant, std::string_view rest) {
    const std::string tag(kVariantTags[static_cast<std::size_t>(variant)]);
    if (!openGroup_) {
      Fail("variant " + tag + " outside a group");
      return;
    }
    TableEntry& group = table_.entries[*openGroup_];
    // The number of texts so far is also the index of the variant due next. With zh-CN and zh-TW
    // read it is 2: zh-TW (1) was given twice, en (3) means that ja is missing, and ja (2) is
    // accepted.
    const auto expected = group.texts.size();
    if (static_cast<std::size_t>(variant) < expected) {
      Fail("group " + group.name + ": variant " + tag + " given twice");
      return;
    }
    if (static_cast<std::size_t>(variant) > expected) {
      Fail("group " + group.name + ": missing variant " + std::string(kVariantTags[expected]) +
           " before " + tag);
      return;
    }
    std::u16string text;
    if (!ParseTextValue(rest, text)) return;
    group.texts.push_back(std::move(text));
    // The fourth text ends the group without a closing statement, so a further variant line is
    // reported as outside a group.
    if (group.texts.size() == kVariantTags.size()) openGroup_.reset();
  }

  // An open group must have all four variants before the next statement or the end.
  bool CloseGroup() {
    // Closes nothing itself: it succeeds if no group is open. ParseVariant clears openGroup_ at
    // the fourth text, so a group found here has at most three and the index into kVariantTags
    // stays in range. The error names the group's own line.
    if (!openGroup_) return true;
    const TableEntry& group = table_.entries[*openGroup_];
    return Fail(group.line, "group " + group.name + ": missing variant " +
                                std::string(kVariantTags[group.texts.size()]));
  }

  bool ParseIdAndName(std::string_view& rest, TableEntry& entry) {
    const std::string_view idWord = TakeWord(rest);
    if (idWord.empty()) return Fail("missing id");
    std::uint32_t id = 0;
    // The id is unsigned, so a minus sign is a bad id, and so is a number beyond 32 bits. A value
    // such as 70000 parses and is refused by the 16-bit check.
    const auto [end, status] = std::from_chars(idWord.data(), idWord.data() + idWord.size(), id);
    if (status != std::errc{} || end != idWord.data() + idWord.size()) {
      return Fail("bad id '" + std::string(idWord) + "'");
    }
    if (id > 0xFFFF) return Fail("id " + std::string(idWord) + " is not a 16-bit id");
    // The highest group id is 65532, which covers 65532..65535; 65533 would need 65536.
    if (entry.isGroup && id > 0xFFFF - 3) {
      return Fail("group ids " + std::to_string(id) + ".." + std::to_string(id + 3) +
                  " go beyond 65535");
    }
    const std::string_view name = TakeWord(rest);
    if (name.empty()) return Fail("missing name after id " + std::to_string(id));
    if (!IsIdentifier(name)) return Fail("bad name '" + std::string(name) + "'");
    entry.id = id;
    entry.name = std::string(name);
    entry.line = line();
    return true;
  }

  // Claims the entry's ids and name, refusing any already taken.
  bool Register(const TableEntry& entry) {
    // All checks come before the first claim, so a refused entry leaves names_ and owners_
    // unchanged.
    if (const auto it = names_.find(entry.name); it != names_.end()) {
      return Fail("duplicate name " + entry.name + " (first at line " + std::to_string(it->second) +
                  ")");
    }
    const std::uint32_t count = entry.isGroup ? 4 : 1;
    // Each covered id is looked up, not just the first: with a text at 1025, a group at 1024
    // covers 1024..1027 and fails on its second id.
    for (std::uint32_t id = entry.id; id < entry.id + count; ++id) {
      const auto it = owners_.find(id);
      if (it == owners_.end()) continue;
      const TableEntry& owner = table_.entries[it->second];
      const std::string taken = "id " + std::to_string(id) + " is already used by " + owner.name +
                                " (line " + std::to_string(owner.line) + ")";
      if (entry.isGroup) {
        return Fail("group " + entry.name + " (ids " + std::to_string(entry.id) + ".." +
                    std::to_string(entry.id + 3) + "): " + taken);
      }
      return Fail("duplicate id: " + taken);
    }
    names_.emplace(entry.name, entry.line);
    for (std::uint32_t id = entry.id; id < entry.id + count; ++id) {
      // The size is the index the entry is about to get, so the caller must append it right after
      // a successful return. Otherwise owners_ would lead to the wrong entry.
      owners_.emplace(id, table_.entries.size());
    }
    return true;
  }

  bool ParseTextValue(std::string_view rest, std::u16string& out) {
    rest = SkipBlanks(rest);
    if (rest.empty()) return Fail("missing text");
    const bool quoted = rest.front() == '"';
    std::size_t pos = 0;
    std::string error;
    if (!ReadTextLiteral(rest, pos, quoted, out, error)) return Fail(error);
    if (quoted) {
      // Nothing may follow the closing quote here, not even a blank, since the text is the last
      // part of its line.
      if (pos != rest.size()) return Fail("unexpected characters after the closing quote");
    } else if (IsBlank(rest.back())) {
      // A blank at the end cannot be seen in an editor, so it is refused rather than kept or
      // dropped silently.
      return Fail("trailing blank in text; write the text in quotes to keep it");
    }
    if (out.empty()) return Fail("empty text");
    // Counts UTF-16 units of the text as read, not the bytes in the file. The limit applies to
    // each variant of a group by itself.
    if (out.size() > kMaxTextLength) {
      return Fail("text of " + std::to_string(out.size()) + " characters; at most " +
                  std::to_string(kMaxTextLength) + " fit");
    }
    return true;
  }

  StringTable table_;
  // Index of the group that still lacks variants; empty between entries.
  std::optional<std::size_t> openGroup_;
  std::map<std::string, int> names_;             // name -> line
  std::map<std::uint32_t, std::size_t> owners_;  // id -> entry index
};

}  // namespace

ParseResult ParseStringTable(std::string_view content, std::string_view fileName) {
  return Parser(fileName).Run(content);
}

std::vector<StringRecord> SortedStrings(const StringTable& table) {
  std::vector<StringRecord> records;
  for (const TableEntry& entry : table.entries) {
    for (std::size_t i = 0; i < entry.texts.size(); ++i) {
      // Spreads a group over its ids: with group id 1024 the ja text, at index 2, gets 1026. The
      // texts are copied, so the records do not depend on the table afterwards.
      records.push_back({entry.id + static_cast<std::uint32_t>(i), entry.texts[i]});
    }
  }
  // std::sort does not keep the order of equal ids, which does not matter for a parsed table
  // because Register lets no id occur twice.
  std::sort(records.begin(), records.end(),
            [](const StringRecord& a, const StringRecord& b) { return a.id < b.id; });
  return records;
}

}  // namespace strgen
