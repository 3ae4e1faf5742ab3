#pragma once
// Where text lives at run time: one font library, one glyph atlas and one layout engine
// shared by every text element. TextContext stands alone (tools, tests); TextSystem
// holds one per world and keeps the atlas on RenderSystem's current device.

#include <memory>

#include "engine/core/world.h"
#include "engine/render/text/font_library.h"
#include "engine/render/text/glyph_cache.h"
#include "engine/render/text/text_layout.h"

namespace bv {

class TextContext {
 public:
  explicit TextContext(std::weak_ptr<RenderDevice> device, FontSearch search = FontSearch::standard(),
                       GlyphCacheOptions atlas = {})
      : fonts_(std::move(search)), glyphs_(std::move(device), atlas), layout_(fonts_, glyphs_) {}
  TextContext(const TextContext&) = delete;
  TextContext& operator=(const TextContext&) = delete;

  FontLibrary& fonts() { return fonts_; }
  GlyphCache& glyphs() { return glyphs_; }
  TextLayout& layout() { return layout_; }

 private:
  FontLibrary fonts_;
  GlyphCache glyphs_;
  TextLayout layout_;
};

class TextSystem : public WorldSystem {
 public:
  explicit TextSystem(World& world) : world_(world) {}

  FramePhase phase() const override { return FramePhase::Render; }
  void step(World&) override {}

  // Created on first use. Without a device (logic-only worlds) layout and measuring
  // still work; quads appear once a device does.
  TextContext& context();
  // The bundled fonts' folder for this run (an installed game's own), searched before the
  // system fonts in place of the build's folder. Takes effect if set before first use.
  void setBundledFontDir(std::filesystem::path dir) { bundledFontDir_ = std::move(dir); }

  // A reader's size preference over every UI text (1: as authored). Texts grow by it only
  // as far as their box allows and never below their authored size (see ui::Text).
  float textScale() const { return textScale_; }
  void setTextScale(float scale) { textScale_ = scale > 0 ? scale : 1.0f; }

 private:
  World& world_;
  float textScale_ = 1.0f;
  std::filesystem::path bundledFontDir_;
  std::unique_ptr<TextContext> context_;
};

}  // namespace bv
