#include "engine/ui/layout_loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_fields.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_grid.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace bv::ui {

namespace {

using layout::Errors;
using layout::Fields;
using layout::Json;

// "Panel/Button", "..", "../Group", "." (the object itself), relative to `from`.
Object* resolvePath(Object& from, std::string_view path) {
  Object* cur = &from;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      cur = cur->parent();
      continue;
    }
    Object* next = nullptr;
    for (auto& c : cur->children())
      if (c->name() == part) {
        next = c.get();
        break;
      }
    cur = next;
  }
  return cur;
}

class Reader {
 public:
  explicit Reader(std::string file) : errors_(std::move(file)) {}

  std::unique_ptr<Object> read(const Json& doc);

 private:
  // A path field resolved once the whole tree exists; `apply` returns an error or "".
  struct PendingRef {
    Object* owner;
    std::string where, field, path;
    std::function<std::string(Object&)> apply;
  };

  void readObject(const Json& j, const std::string& path, Object& parent);
  void fillObject(Fields& f, const std::string& where, Object& o);
  void readRect(Fields& f, Object& o);
  void readComponents(Fields& f, const std::string& where, Object& o);
  bool readComponent(Fields& f, const std::string& type, Object& o);
  void readCanvas(Fields& f, Object& o);
  void readCanvasGroup(Fields& f, Object& o);
  void readRectMask(Fields& f, Object& o);
  void readImage(Fields& f, Object& o);
  void readText(Fields& f, Object& o);
  void readButton(Fields& f, Object& o);
  void readToggle(Fields& f, Object& o);
  void readToggleGroup(Fields& f, Object& o);
  void readSlider(Fields& f, Object& o);
  void readScrollView(Fields& f, Object& o);
  void readRecyclingGrid(Fields& f, Object& o);
  void readStyle(Fields& f, TextStyle& s);
  void readSelectable(Fields& f, Selectable& s);
  void ref(Fields& f, const char* key, Object& owner, std::function<std::string(Object&)> apply);
  void resolveRefs();

  Errors errors_;
  std::map<std::string, TextStyle> styles_;
  std::vector<PendingRef> refs_;
};

std::unique_ptr<Object> Reader::read(const Json& doc) {
  if (!doc.is_object()) {
    errors_.report("", "the top level must be an object");
    return nullptr;
  }
  auto objects = doc.find("objects");
  if (objects == doc.end() || !objects->is_array()) {
    errors_.report("", "objects must be an array");
    return nullptr;
  }
  Fields top(errors_, doc, "root", "");

  if (const Json* st = top.get("styles")) {
    if (!st->is_object()) {
      top.fail("styles", "must be an object of named text styles");
    } else {
      for (auto it = st->begin(); it != st->end(); ++it) {
        const std::string where = "styles." + it.key();
        if (!it->is_object()) {
          errors_.report(where, "must be an object");
          continue;
        }
        Fields sf(errors_, *it, where, "");
        TextStyle s;
        readStyle(sf, s);
        sf.finish();
        styles_[it.key()] = s;
      }
    }
  }

  std::string name = std::filesystem::path(errors_.file()).stem().string();
  top.str("name", name);
  auto root = std::make_unique<Object>(name.empty() ? "Layout" : name);
  fillObject(top, "root", *root);
  top.get("objects");
  top.finish();
  for (size_t i = 0; i < objects->size(); ++i)
    readObject((*objects)[i], "objects[" + std::to_string(i) + "]", *root);
  resolveRefs();
  return root;
}

void Reader::readObject(const Json& j, const std::string& path, Object& parent) {
  if (!j.is_object()) {
    errors_.report(path, "must be an object");
    return;
  }
  auto n = j.find("name");
  if (n == j.end() || !n->is_string() || n->get<std::string>().empty()) {
    errors_.report(path, "name must be a non-empty string");
    return;
  }
  const std::string where = path + " '" + n->get<std::string>() + "'";
  Object& o = parent.addChild(n->get<std::string>());
  Fields f(errors_, j, where, "");
  f.get("name");
  fillObject(f, where, o);
  if (const Json* ch = f.get("children")) {
    if (!ch->is_array())
      f.fail("children", "must be an array");
    else
      for (size_t i = 0; i < ch->size(); ++i)
        readObject((*ch)[i], path + ".children[" + std::to_string(i) + "]", o);
  }
  f.finish();
}

void Reader::fillObject(Fields& f, const std::string& where, Object& o) {
  bool active = true;
  if (f.flag("active", active)) o.setActive(active);
  o.addComponent<RectTransform>();
  readRect(f, o);
  if (const Json* s = f.get("scale")) {
    if (s->is_number()) {
      const float k = s->get<float>();
      o.transform().setLocalScale({k, k, 1});
    } else if (s->is_array() && s->size() == 2 && (*s)[0].is_number() && (*s)[1].is_number()) {
      o.transform().setLocalScale({(*s)[0].get<float>(), (*s)[1].get<float>(), 1});
    } else {
      f.fail("scale", "must be a number or an array of 2 numbers");
    }
  }
  float rot = 0;
  if (f.number("rotation", rot)) o.transform().setLocalRotation(rot);
  readComponents(f, where, o);
}

void Reader::readRect(Fields& parentFields, Object& o) {
  auto& rt = *o.getComponent<RectTransform>();
  const Json* r = parentFields.get("rect");
  if (!r) {
    // No rect: a plain container over its parent.
    rt.stretch();
    return;
  }
  if (!r->is_object()) {
    parentFields.fail("rect", "must be an object");
    rt.stretch();
    return;
  }
  Fields f(parentFields.errors(), *r, parentFields.where(), "rect.");
  Vec2 aMin{0.5f, 0.5f}, aMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, pos{0, 0}, size{-1, -1};
  Vec2 anchor;
  if (f.vec2("anchor", anchor)) aMin = aMax = anchor;
  bool stretch = false;
  if (f.flag("stretch", stretch) && stretch) {
    aMin = {0, 0};
    aMax = {1, 1};
  }
  f.vec2("anchorMin", aMin);
  f.vec2("anchorMax", aMax);
  f.vec2("pivot", pivot);
  f.vec2("pos", pos);
  const bool hasSize = f.vec2("size", size);
  // Pinned axes default to 100 units, stretched ones to the parent's span.
  if (!hasSize) size = {aMin.x == aMax.x ? 100.0f : 0.0f, aMin.y == aMax.y ? 100.0f : 0.0f};
  rt.set(aMin, aMax, pivot, pos, size);
  Vec2 offMin = rt.offsetMin(), offMax = rt.offsetMax();
  const bool a = f.vec2("offsetMin", offMin), b = f.vec2("offsetMax", offMax);
  if (a || b) rt.setOffsets(offMin, offMax);
  f.finish();
}

void Reader::readComponents(Fields& f, const std::string& where, Object& o) {
  const Json* list = f.get("components");
  if (!list) return;
  if (!list->is_array()) {
    f.fail("components", "must be an array");
    return;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& c = (*list)[i];
    const std::string at = "components[" + std::to_string(i) + "]";
    auto t = c.is_object() ? c.find("type") : c.end();
    if (!c.is_object() || t == c.end() || !t->is_string()) {
      errors_.report(where, at + ".type must be a string");
      continue;
    }
    const std::string type = t->get<std::string>();
    Fields cf(errors_, c, where, type + ".");
    cf.get("type");
    if (!readComponent(cf, type, o)) {
      errors_.report(where, "unknown component '" + type + "'");
      continue;
    }
    cf.finish();
  }
}

void Reader::ref(Fields& f, const char* key, Object& owner, std::function<std::string(Object&)> apply) {
  std::string path;
  if (f.str(key, path)) refs_.push_back({&owner, f.where(), f.prefix() + key, path, std::move(apply)});
}

void Reader::resolveRefs() {
  for (auto& r : refs_) {
    Object* target = resolvePath(*r.owner, r.path);
    if (!target) {
      errors_.report(r.where, r.field + " '" + r.path + "' not found");
      continue;
    }
    const std::string err = r.apply(*target);
    if (!err.empty()) errors_.report(r.where, r.field + " '" + r.path + "' " + err);
  }
}

void Reader::readStyle(Fields& f, TextStyle& s) {
  std::string name;
  if (f.str("style", name)) {
    if (auto it = styles_.find(name); it != styles_.end())
      s = it->second;
    else
      f.fail("style", "'" + name + "' is not defined in styles");
  }
  f.str("font", s.font);
  float size = 0;
  if (f.number("size", size)) s.size = static_cast<int>(std::lround(size));
  f.choice<HAlign>("align", {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}},
                   s.hAlign);
  f.choice<VAlign>("valign", {{"top", VAlign::Top}, {"middle", VAlign::Middle}, {"bottom", VAlign::Bottom}},
                   s.vAlign);
  f.flag("wrap", s.wrap);
  f.number("lineSpacing", s.lineSpacing);
  f.flag("richText", s.richText);
  if (const Json* bf = f.get("bestFit")) {
    if (bf->is_boolean()) {
      s.bestFit.enabled = bf->get<bool>();
    } else if (bf->is_object()) {
      Fields b(f.errors(), *bf, f.where(), f.prefix() + "bestFit.");
      s.bestFit.enabled = true;
      b.integer("min", s.bestFit.minSize);
      b.integer("max", s.bestFit.maxSize);
      b.finish();
    } else {
      f.fail("bestFit", "must be true, false or {\"min\": n, \"max\": n}");
    }
  }
  if (const Json* ol = f.get("outline")) {
    if (!ol->is_object()) {
      f.fail("outline", "must be an object");
    } else {
      Fields b(f.errors(), *ol, f.where(), f.prefix() + "outline.");
      b.color("color", s.outline.color);
      float w = 0;
      if (b.number("width", w)) s.outline.width = static_cast<int>(std::lround(w));
      b.finish();
    }
  }
  if (const Json* sh = f.get("shadow")) {
    if (!sh->is_object()) {
      f.fail("shadow", "must be an object");
    } else {
      Fields b(f.errors(), *sh, f.where(), f.prefix() + "shadow.");
      b.color("color", s.shadow.color);
      b.vec2("offset", s.shadow.offset);
      b.finish();
    }
  }
}

void Reader::readSelectable(Fields& f, Selectable& s) {
  bool on = true;
  if (f.flag("interactable", on)) s.setInteractable(on);
  Transition t = s.transition();
  if (f.choice<Transition>("transition",
                           {{"None", Transition::None},
                            {"ColorTint", Transition::ColorTint},
                            {"SpriteSwap", Transition::SpriteSwap},
                            {"TintAndSwap", Transition::TintAndSwap}},
                           t))
    s.setTransition(t);
  if (const Json* c = f.get("colors")) {
    if (!c->is_object()) {
      f.fail("colors", "must be an object");
    } else {
      Fields b(f.errors(), *c, f.where(), f.prefix() + "colors.");
      ColorBlock cb = s.colors();
      b.color("normal", cb.normal);
      b.color("highlighted", cb.highlighted);
      b.color("pressed", cb.pressed);
      b.color("disabled", cb.disabled);
      b.number("multiplier", cb.colorMultiplier);
      b.number("fade", cb.fadeDuration);
      b.finish();
      s.setColors(cb);
    }
  }
  if (const Json* sp = f.get("sprites")) {
    if (!sp->is_object()) {
      f.fail("sprites", "must be an object");
    } else {
      Fields b(f.errors(), *sp, f.where(), f.prefix() + "sprites.");
      SpriteState st = s.spriteState();
      b.str("highlighted", st.highlighted);
      b.str("pressed", st.pressed);
      b.str("disabled", st.disabled);
      b.finish();
      s.setSpriteState(st);
    }
  }
  ref(f, "target", s.object(), [&s](Object& o) -> std::string {
    auto* g = o.getComponent<Graphic>();
    if (!g) return "has no Image or Text";
    s.setTargetGraphic(g);
    return {};
  });
}

void Reader::readCanvas(Fields& f, Object& o) {
  int order = 0;
  auto& c = o.addComponent<Canvas>();
  if (f.integer("sortOrder", order)) c.setSortOrder(order);
}

void Reader::readCanvasGroup(Fields& f, Object& o) {
  auto& g = o.addComponent<CanvasGroup>();
  float a = 1;
  bool b = true;
  if (f.number("alpha", a)) g.setAlpha(a);
  if (f.flag("interactable", b)) g.setInteractable(b);
  b = true;
  if (f.flag("blocksRaycasts", b)) g.setBlocksRaycasts(b);
  b = false;
  if (f.flag("ignoreParentGroups", b)) g.setIgnoreParentGroups(b);
}

void Reader::readRectMask(Fields&, Object& o) { o.addComponent<RectMask>(); }

void Reader::readImage(Fields& f, Object& o) {
  auto& img = o.addComponent<Image>();
  std::string sprite;
  if (f.str("sprite", sprite)) img.setSprite(sprite);
  Color c;
  if (f.color("color", c)) img.setColor(c);
  bool b = true;
  if (f.flag("raycastTarget", b)) img.setRaycastTarget(b);
  b = false;
  if (f.flag("preserveAspect", b)) img.setPreserveAspect(b);
  b = true;
  if (f.flag("fillCenter", b)) img.setFillCenter(b);
  ImageType it = ImageType::Simple;
  if (f.choice<ImageType>(
          "imageType",
          {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}}, it))
    img.setType(it);
  FillMethod fm = FillMethod::Horizontal;
  if (f.choice<FillMethod>("fillMethod",
                           {{"Horizontal", FillMethod::Horizontal},
                            {"Vertical", FillMethod::Vertical},
                            {"Radial360", FillMethod::Radial360}},
                           fm))
    img.setFillMethod(fm);
  int origin = 0;
  if (const Json* v = f.get("fillOrigin")) {
    if (v->is_string()) {
      // Names read by the fill method: Left/Right for bars, Bottom/Right/Top/Left for radial.
      const bool radial = img.fillMethod() == FillMethod::Radial360;
      const std::string s = v->get<std::string>();
      const int found = s == "Left"     ? (radial ? 3 : 0)
                        : s == "Right"  ? 1
                        : s == "Bottom" ? 0
                        : s == "Top"    ? (radial ? 2 : 1)
                                        : -1;
      if (found < 0)
        f.fail("fillOrigin", "must be 0-3 or one of Left, Right, Bottom, Top");
      else
        img.setFillOrigin(found);
    } else if (f.integer("fillOrigin", origin)) {
      img.setFillOrigin(origin);
    }
  }
  b = true;
  if (f.flag("fillClockwise", b)) img.setFillClockwise(b);
  float amount = 1;
  if (f.number("fillAmount", amount)) img.setFillAmount(amount);
}

void Reader::readText(Fields& f, Object& o) {
  auto& t = o.addComponent<Text>();
  std::string s;
  if (f.str("text", s)) t.setText(s);
  TextStyle style;
  readStyle(f, style);
  t.setStyle(style);
  Color c;
  if (f.color("color", c)) t.setColor(c);
  bool b = true;
  if (f.flag("raycastTarget", b)) t.setRaycastTarget(b);
}

void Reader::readButton(Fields& f, Object& o) {
  auto& btn = o.addComponent<Button>();
  readSelectable(f, btn);
}

void Reader::readToggle(Fields& f, Object& o) {
  auto& tg = o.addComponent<Toggle>();
  readSelectable(f, tg);
  bool on = false;
  if (f.flag("isOn", on)) tg.setIsOnWithoutNotify(on);
  ref(f, "checkmark", o, [&tg](Object& t) -> std::string {
    auto* g = t.getComponent<Graphic>();
    if (!g) return "has no Image or Text";
    tg.setCheckmark(g);
    return {};
  });
  ref(f, "group", o, [&tg](Object& t) -> std::string {
    auto* g = t.getComponent<ToggleGroup>();
    if (!g) return "has no ToggleGroup";
    tg.setGroup(g);
    return {};
  });
}

void Reader::readSlider(Fields& f, Object& o) {
  auto& sl = o.addComponent<Slider>();
  readSelectable(f, sl);
  float v = 1;
  if (f.number("value", v)) sl.setValueWithoutNotify(v);
  ref(f, "fill", o, [&sl](Object& t) -> std::string {
    auto* img = t.getComponent<Image>();
    if (!img) return "has no Image";
    sl.setFill(img);
    return {};
  });
  ref(f, "handle", o, [&sl](Object& t) -> std::string {
    if (!t.getComponent<RectTransform>()) return "has no rect";
    sl.setHandle(&t);
    return {};
  });
}

void Reader::readToggleGroup(Fields& f, Object& o) {
  auto& g = o.addComponent<ToggleGroup>();
  bool b = false;
  if (f.flag("allowSwitchOff", b)) g.setAllowSwitchOff(b);
}

void Reader::readScrollView(Fields& f, Object& o) {
  auto& sr = o.addComponent<ScrollRect>();
  bool b = false;
  if (f.flag("horizontal", b)) sr.setHorizontal(b);
  b = true;
  if (f.flag("vertical", b)) sr.setVertical(b);
  ScrollRect::Movement m = sr.movement();
  if (f.choice<ScrollRect::Movement>("movement",
                                     {{"Elastic", ScrollRect::Movement::Elastic},
                                      {"Clamped", ScrollRect::Movement::Clamped},
                                      {"Unrestricted", ScrollRect::Movement::Unrestricted}},
                                     m))
    sr.setMovement(m);
  float v = 0;
  if (f.number("elasticity", v)) sr.setElasticity(v);
  if (f.flag("inertia", b)) sr.setInertia(b);
  if (f.number("decelerationRate", v)) sr.setDecelerationRate(v);
  ref(f, "viewport", o, [&sr](Object& t) -> std::string {
    sr.setViewport(t.getComponent<RectTransform>());
    return {};
  });
  ref(f, "content", o, [&sr](Object& t) -> std::string {
    sr.setContent(t.getComponent<RectTransform>());
    return {};
  });
}

void Reader::readRecyclingGrid(Fields& f, Object& o) {
  auto& g = o.addComponent<RecyclingGrid>();
  int n = 0;
  if (f.integer("count", n)) g.setItemCount(n);
  if (f.integer("columns", n)) {
    if (n < 1)
      f.fail("columns", "must be at least 1");
    else
      g.setColumns(n);
  }
  Vec2 v;
  if (f.vec2("cellSize", v)) g.setCellSize(v);
  if (f.vec2("spacing", v)) g.setSpacing(v);
  if (const Json* p = f.get("padding")) {
    if (p->is_number()) {
      const float k = p->get<float>();
      g.setPadding({k, k, k, k});
    } else if (p->is_array() && p->size() == 4 &&
               std::all_of(p->begin(), p->end(), [](const Json& x) { return x.is_number(); })) {
      g.setPadding({(*p)[0].get<float>(), (*p)[1].get<float>(), (*p)[2].get<float>(), (*p)[3].get<float>()});
    } else {
      f.fail("padding", "must be a number or [left, right, top, bottom]");
    }
  }
  if (const Json* c = f.get("cell")) {
    if (c->is_string()) {
      g.setCellTemplatePath(c->get<std::string>());
    } else if (c->is_object()) {
      // An inline template, built like any object under a holder that the grid's
      // pointer keeps alive (its path fields are resolved after the whole file is read).
      auto holder = std::make_shared<Object>("cell");
      readObject(*c, f.where() + " " + f.prefix() + "cell", *holder);
      if (holder->childCount() == 1)
        g.setCellTemplate(std::shared_ptr<const Object>(holder, holder->child(0)));
    } else {
      f.fail("cell", "must be a template path or an object");
    }
  }
}

bool Reader::readComponent(Fields& f, const std::string& type, Object& o) {
  using ReadFn = void (Reader::*)(Fields&, Object&);
  static const std::map<std::string, ReadFn, std::less<>> kReaders = {
      {"Canvas", &Reader::readCanvas},
      {"CanvasGroup", &Reader::readCanvasGroup},
      {"RectMask", &Reader::readRectMask},
      {"Image", &Reader::readImage},
      {"Text", &Reader::readText},
      {"Button", &Reader::readButton},
      {"Toggle", &Reader::readToggle},
      {"ToggleGroup", &Reader::readToggleGroup},
      {"Slider", &Reader::readSlider},
      {"ScrollView", &Reader::readScrollView},
      {"RecyclingGrid", &Reader::readRecyclingGrid},
  };
  const auto it = kReaders.find(type);
  if (it == kReaders.end()) return false;
  (this->*it->second)(f, o);
  return true;
}

std::string stripJsonPrefix(std::string what) {
  // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." -> from "parse error".
  if (what.rfind("[json.exception.", 0) == 0)
    if (const size_t close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
  return what;
}

}  // namespace

std::unique_ptr<Object> parseLayout(std::string_view text, const std::string& file) {
  Json doc;
  try {
    doc = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    Errors(file).report("", "bad JSON: " + stripJsonPrefix(e.what()));
    return nullptr;
  }
  try {
    Reader reader(file);
    return reader.read(doc);
  } catch (const std::exception& e) {
    // The reader checks every type it reads; this is the last line of defence.
    Errors(file).report("", std::string("could not be read: ") + e.what());
    return nullptr;
  }
}

std::unique_ptr<Object> loadLayoutFile(const std::filesystem::path& path, const std::string& file) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Errors(file).report("", "cannot open " + path.string());
    return nullptr;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return parseLayout(ss.str(), file);
}

void registerLayoutLoader(Resources& resources, std::string folder) {
  resources.registerLoader<Object>(
      [folder = std::move(folder)](Resources& r, const std::string& path) -> std::shared_ptr<Object> {
        if (path.rfind(folder, 0) != 0) return nullptr;
        auto file = r.locate(path, {".json"});
        if (!file) return nullptr;
        return loadLayoutFile(*file, path + ".json");
      });
}

Object* instantiateLayout(World& world, std::string_view path, Object* parent) {
  auto tmpl = world.resources().load<Object>(path);
  if (!tmpl) return nullptr;
  return world.instantiate(*tmpl, parent);
}

}  // namespace bv::ui
