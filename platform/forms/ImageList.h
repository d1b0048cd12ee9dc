// ImageList (pictures by index or key) and ImageCombo (a drop-down list of items with pictures).
#pragma once

#include <string>

#include "forms/Control.h"
#include "forms/KeyedItems.h"

namespace vb {

struct ListImage : KeyedItem {
  PictureRef Picture;
  std::string Tag;
};

class ImageList : public Control {
 public:
  ImageList(Form* form, std::string name, Placement placement = {});
  std::string Kind() const override { return "ImageList"; }

  class ListImagesCollection : public KeyedItems<ListImage> {
   public:
    ListImagesCollection() : KeyedItems("ListImages") {}
    ListImage& Add(int index = 0, std::string key = {}, PictureRef picture = {});
  };
  // ListImages(index) or ListImages(key): 35600 for a bad index, 35601 for a missing key.
  ListImagesCollection& ListImages() { return images_; }
  const ListImagesCollection& ListImages() const { return images_; }
  long ImageWidth() const { return imageWidth_; }
  void ImageWidth(long v) { imageWidth_ = v; }
  long ImageHeight() const { return imageHeight_; }
  void ImageHeight(long v) { imageHeight_ = v; }

  bool CanFocus() const override { return false; }
  bool InTabOrder() const override { return false; }
  bool Windowed() const override { return false; }
  std::optional<std::string> Property(std::string_view name) const override;

 private:
  ListImagesCollection images_;
  long imageWidth_ = 16;
  long imageHeight_ = 16;
};

struct ComboItem : KeyedItem {
  std::string Text;
  std::string Image;  // key or index in the ImageList, as text
  std::string SelImage;
  int Indentation = 0;
  std::string Tag;
};

class ImageCombo : public Control {
 public:
  ImageCombo(Form* form, std::string name, Placement placement = {});
  std::string Kind() const override { return "ImageCombo"; }

  class ComboItemsCollection : public KeyedItems<ComboItem> {
   public:
    explicit ComboItemsCollection(ImageCombo* owner) : KeyedItems("ComboItems"), owner_(owner) {}
    ComboItem& Add(int index = 0, std::string key = {}, std::string text = {}, std::string image = {},
                   std::string selImage = {}, int indentation = 0);
    void Remove(int index);
    void Clear();

   private:
    ImageCombo* owner_;
  };
  ComboItemsCollection& ComboItems() { return items_; }
  const ComboItemsCollection& ComboItems() const { return items_; }

  // The chosen item, or nullptr; choosing from code puts its text in the box and raises no event.
  ComboItem* SelectedItem() const { return selected_; }
  void SelectedItem(ComboItem* item);
  const std::string& Text() const { return text_; }
  void Text(std::string v);  // Change when it differs
  bool Locked() const { return locked_; }
  void Locked(bool v) { locked_ = v; }
  ImageList* ImageListRef() const { return imageList_; }
  void ImageListRef(ImageList* v) { imageList_ = v; }

  Event<> Click;
  Event<> Change;

  // A person picks an item by key or text: SelectedItem, then Click.
  void UserPick(const std::string& key) override;
  // Up and Down choose the item before or after the chosen one (the first when none is), then Click.
  void KeyAction(const KeyStroke& key) override;
  void UserSetValue(const std::string& value) override { UserPick(value); }
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;
  std::string WindowText() const override { return text_; }

 private:
  ComboItem* Lookup(std::string_view key) const;
  ComboItemsCollection items_;
  ComboItem* selected_ = nullptr;
  std::string text_;
  bool locked_ = false;
  ImageList* imageList_ = nullptr;
};

}  // namespace vb
