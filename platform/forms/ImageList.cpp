/*
 * Implements a store of pictures and a drop-down list of items, both held in 1-based keyed
 * collections. The base collection checks indexes and keys and raises the errors, so the methods
 * here mostly fill in items and look after the combo's chosen item. Picks by a person and arrow
 * keys both go through SelectedItem, which copies the item's text into the box silently, and then
 * raise Click. Property and Describe turn the same state into text.
 */
#include "forms/ImageList.h"

#include <algorithm>

#include "forms/Form.h"
#include "forms/Internal.h"
#include "forms/NoItem.h"
#include "vbrt/text/Text.h"

namespace vb {

using detail::Is;

ImageList::ImageList(Form* form, std::string name, Placement placement) : Control(form, std::move(name), placement) {}

// Insert checks the index and key before it stores anything, so a refused image leaves the list
// unchanged. Index 0 appends.
ListImage& ImageList::ListImagesCollection::Add(int index, std::string key, PictureRef picture) {
  ListImage& image = Insert(index, std::move(key), std::make_unique<ListImage>());
  image.Picture = std::move(picture);
  return image;
}

std::optional<std::string> ImageList::Property(std::string_view name) const {
  if (Is(name, "ListImages.Count")) return std::to_string(images_.Count());
  if (Is(name, "ImageWidth")) return std::to_string(imageWidth_);
  if (Is(name, "ImageHeight")) return std::to_string(imageHeight_);
  std::string arg, rest;
  if (MatchIndexed(name, "ListImages", arg, rest)) {
    // ItemOf raises 35600 or 35601 when there is no such image. Only an unknown member after the
    // brackets gives nullopt.
    const ListImage& image = images_.ItemOf(arg);
    if (rest.empty() || Is(rest, "Key")) return image.Key();
    if (Is(rest, "Index")) return std::to_string(image.Index());
    if (Is(rest, "Picture")) return image.Picture ? image.Picture->Name : std::string();
    return std::nullopt;
  }
  return Control::Property(name);
}

ImageCombo::ImageCombo(Form* form, std::string name, Placement placement)
    : Control(form, std::move(name), placement), items_(this) {}

ComboItem& ImageCombo::ComboItemsCollection::Add(int index, std::string key, std::string text, std::string image,
                                                  std::string selImage, int indentation) {
  ComboItem& item = Insert(index, std::move(key), std::make_unique<ComboItem>());
  item.Text = std::move(text);
  item.Image = std::move(image);
  item.SelImage = std::move(selImage);
  item.Indentation = indentation;
  return item;
}

void ImageCombo::ComboItemsCollection::Remove(int index) {
  // selected_ points into the collection, so it must be dropped before the item is destroyed. Item
  // raises 35600 for a bad index before anything changes. The box keeps its text.
  if (&Item(index) == owner_->selected_) owner_->selected_ = nullptr;
  KeyedItems::Remove(index);
}

void ImageCombo::ComboItemsCollection::Clear() {
  owner_->selected_ = nullptr;
  owner_->text_.clear();
  owner_->TextChanged();
  KeyedItems::Clear();
}

void ImageCombo::SelectedItem(ComboItem* item) {
  selected_ = item;
  text_ = item ? item->Text : std::string();
  TextChanged();
}

void ImageCombo::Text(std::string v) {
  if (v == text_) return;
  text_ = std::move(v);
  TextChanged();
  Change();
}

// A key match, with case, wins over a text match, which ignores case. Among equal texts the first
// item is taken.
ComboItem* ImageCombo::Lookup(std::string_view key) const {
  if (ComboItem* item = items_.Find(key)) return item;
  for (const auto& item : items_)
    if (IEquals(item->Text, key)) return item.get();
  return nullptr;
}

void ImageCombo::UserPick(const std::string& key) {
  ComboItem* item = Lookup(key);
  if (!item) {
    std::vector<std::string> texts;
    for (const auto& i : items_) texts.push_back(i->Text);
    Refuse(NoItem(key, texts));
  }
  // The item is looked up before this point, so an unknown name is refused before the focus moves.
  // If the focus can't be taken, the choice stays as it was.
  RequireReachable();
  DispatchScope scope;
  if (!TakeFocus()) return;
  SelectedItem(item);
  Click();
}

void ImageCombo::KeyAction(const KeyStroke& key) {
  const int count = items_.Count();
  if (count == 0 || (key.KeyCode != vbKeyUp && key.KeyCode != vbKeyDown)) return;
  const int index = selected_ ? selected_->Index() : 0;
  // With no choice index is 0, so Up gives max(-1, 1) = 1 and Down gives 1 as well. On item 3 of 3
  // Down stays at 3, and the test below returns without a Click.
  const int target = key.KeyCode == vbKeyUp ? std::max(index - 1, 1) : std::min(index + 1, count);
  if (selected_ && target == index) return;
  SelectedItem(&items_.Item(target));
  Click();
}

std::optional<std::string> ImageCombo::Property(std::string_view name) const {
  if (Is(name, "Text")) return text_;
  if (Is(name, "Locked")) return BoolText(locked_);
  if (Is(name, "ComboItems.Count")) return std::to_string(items_.Count());
  if (Is(name, "SelectedItem") || Is(name, "SelectedItem.Text")) return selected_ ? selected_->Text : std::string();
  if (Is(name, "SelectedItem.Key")) return selected_ ? selected_->Key() : std::string();
  if (Is(name, "SelectedItem.Index")) return selected_ ? std::to_string(selected_->Index()) : std::string("0");
  std::string arg, rest;
  if (MatchIndexed(name, "ComboItems", arg, rest)) {
    const ComboItem& item = items_.ItemOf(arg);
    if (rest.empty() || Is(rest, "Text")) return item.Text;
    if (Is(rest, "Key")) return item.Key();
    if (Is(rest, "Image")) return item.Image;
    return std::nullopt;
  }
  return Control::Property(name);
}

std::string ImageCombo::Describe() const {
  // The chosen item is named by its key, or by its text when it has no key.
  return Quote(text_) + ", " + std::to_string(items_.Count()) + " items" +
         (selected_ ? ", item " + Quote(selected_->Key().empty() ? selected_->Text : selected_->Key()) : std::string());
}

}  // namespace vb
