/*
 * Does the ordering, index checks and matching for a vector of entries, and leaves callers to
 * adjust the indexes they hold. Add finds its place by binary search when the list is sorted,
 * which relies on the entries already being in folded order; Insert puts an entry where it is
 * told. Find compares text without regard to case, and CopyItemText hands one entry out to a raw
 * buffer.
 */
#include "item_list.h"

#include <algorithm>

#include "platform/text.h"

namespace lq {

namespace {
bool LessNoCase(std::u16string_view a, std::u16string_view b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [](char16_t x, char16_t y) { return LqFoldCase(x) < LqFoldCase(y); });
}
}  // namespace

int ItemList::Add(std::u16string text) {
  if (!sorted_) {
    items_.push_back({std::move(text), 0});
    return Count() - 1;
  }
  // upper_bound places a text after those equal to it: adding "b" to A, B, c gives index 2.
  const auto at = std::upper_bound(
      items_.begin(), items_.end(), text,
      [](const std::u16string& key, const ListItem& item) { return LessNoCase(key, item.text); });
  // The index is taken first, as the insertion invalidates `at`.
  const int index = static_cast<int>(at - items_.begin());
  items_.insert(at, {std::move(text), 0});
  return index;
}

int ItemList::Insert(int index, std::u16string text) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return static_cast<int>(kListError);
  items_.insert(items_.begin() + index, {std::move(text), 0});
  return index;
}

int ItemList::Delete(int index) {
  if (!Has(index)) return static_cast<int>(kListError);
  items_.erase(items_.begin() + index);
  return Count();
}

void ItemList::Clear() {
  items_.clear();
}

int ItemList::Find(int start, std::u16string_view text, bool exact) const {
  const int n = Count();
  // Steps run from 1 to n, so the start entry is tried last: with three entries and start 1 the
  // order is 2, 0, 1.
  if (start < -1 || start >= n) start = -1;
  for (int step = 1; step <= n; ++step) {
    const int i = (start + step) % n;
    const std::u16string& candidate = At(i).text;
    const bool match =
        exact ? LqEqualNoCase(candidate, text)
              : candidate.size() >= text.size() &&
                    LqEqualNoCase(std::u16string_view(candidate).substr(0, text.size()), text);
    if (match) return i;
  }
  return static_cast<int>(kListError);
}

std::u16string ItemList::Joined() const {
  std::u16string out;
  for (const ListItem& item : items_) {
    // Comparing addresses keeps the break after a leading empty entry.
    if (!out.empty() || &item != &items_.front()) out += u'\n';
    out += item.text;
  }
  return out;
}

LRESULT CopyItemText(const ItemList& items, int index, LPWSTR buffer) {
  if (!items.Has(index)) return kListError;
  const std::u16string& text = items.At(index).text;
  if (buffer != nullptr) {
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = u'\0';
  }
  return static_cast<LRESULT>(text.size());
}

}  // namespace lq
