#include "engine/render/text/text_system.h"

#include "engine/render/render_system.h"

namespace bv {

TextContext& TextSystem::context() {
  const RenderSystem* render = world_.findSystem<RenderSystem>();
  std::weak_ptr<RenderDevice> device = render ? render->deviceHandle() : std::weak_ptr<RenderDevice>{};
  if (!context_) {
    FontSearch search = FontSearch::standard();
    if (!bundledFontDir_.empty()) search.folders = {bundledFontDir_};
    context_ = std::make_unique<TextContext>(device, std::move(search));
  } else if (!context_->glyphs().usesDevice(device)) {
    context_->glyphs().setDevice(std::move(device));
  }
  return *context_;
}

}  // namespace bv
