#include "tools/artbake/svg.h"

#include <librsvg/rsvg.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace bv::artbake {
namespace {

struct GObjectUnref {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

Status drawSvg(cairo_t* cr, const std::string& path, const Recolour& recolour, Rect box) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{"missing SVG file " + path};
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  for (const auto& [from, to] : recolour) {
    const std::string replaced = replaceAll(text, from, to);
    if (replaced == text) return Error{"SVG " + path + " has no colour " + from + " to recolour"};
    text = replaced;
  }

  GError* rawError = nullptr;
  std::unique_ptr<RsvgHandle, GObjectUnref> handle(rsvg_handle_new_from_data(
      reinterpret_cast<const guint8*>(text.data()), static_cast<gsize>(text.size()), &rawError));
  std::unique_ptr<GError, GErrorFree> error(rawError);
  if (!handle) return Error{"cannot parse SVG " + path + ": " + (error ? error->message : "unknown error")};

  const RsvgRectangle viewport{static_cast<double>(box.x), static_cast<double>(box.y),
                               static_cast<double>(box.w), static_cast<double>(box.h)};
  rawError = nullptr;
  const gboolean drawn = rsvg_handle_render_document(handle.get(), cr, &viewport, &rawError);
  error.reset(rawError);
  if (!drawn) return Error{"cannot render SVG " + path + ": " + (error ? error->message : "unknown error")};
  return Done{};
}

}  // namespace bv::artbake
