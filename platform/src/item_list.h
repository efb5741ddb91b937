// The entries of a list box or a combo box's list: texts with item data, kept in order or
// sorted without regard to case, and the searches both classes offer.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace lq {

inline constexpr LRESULT kListError = -1;  // LB_ERR and CB_ERR

struct ListItem {
  std::u16string text;
  LPARAM data = 0;
};

class ItemList {
 public:
  explicit ItemList(bool sorted) : sorted_(sorted) {}

  // Adds at the end, or at the sorted place; the index.
  int Add(std::u16string text);
  // At `index` (-1: the end), never sorted; kListError past the end.
  int Insert(int index, std::u16string text);
  // The count left, or kListError.
  int Delete(int index);
  void Clear();

  int Count() const { return static_cast<int>(items_.size()); }
  bool Has(int index) const { return index >= 0 && index < Count(); }
  const ListItem& At(int index) const { return items_[static_cast<std::size_t>(index)]; }
  ListItem& At(int index) { return items_[static_cast<std::size_t>(index)]; }

  // The first entry after `start` (-1: from the first) whose text begins with (or, exact,
  // equals) `text` without regard to case, wrapping round; kListError when none does.
  int Find(int start, std::u16string_view text, bool exact) const;

  // The entries joined by line breaks, for a walk's record.
  std::u16string Joined() const;

  // The index `selection` has after an entry was inserted or deleted at `index`.
  static int AfterInsert(int selection, int index) {
    return selection >= index ? selection + 1 : selection;
  }
  static int AfterDelete(int selection, int index) {
    return selection == index ? -1 : selection > index ? selection - 1 : selection;
  }

 private:
  bool sorted_;
  std::vector<ListItem> items_;
};

// Copies an entry's text into a caller's buffer; its length, or kListError.
LRESULT CopyItemText(const ItemList& items, int index, LPWSTR buffer);

}  // namespace lq
