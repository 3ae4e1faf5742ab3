#include "game/offerwall/webview_protocol.h"

#include <charconv>

namespace brightvale::webview {

namespace {

struct Verb {
  const char* name;
  int kind;
  enum Payload { None, Text, Number } payload;
  int min = 0, max = 0;
};

const Verb kEvents[] = {
    {"ready", int(EventKind::Ready), Verb::None},
    {"started", int(EventKind::Started), Verb::Text},
    {"loaded", int(EventKind::Loaded), Verb::Text},
    {"error", int(EventKind::Error), Verb::Text},
    {"progress", int(EventKind::Progress), Verb::Number, 0, 100},
    {"message", int(EventKind::Message), Verb::Text},
    {"hooked", int(EventKind::Hooked), Verb::Text},
    {"history", int(EventKind::History), Verb::Number, 0, 1},
    {"key-back", int(EventKind::KeyBack), Verb::None},
    {"closed", int(EventKind::Closed), Verb::None},
};

const Verb kCommands[] = {
    {"load", int(CommandKind::Load), Verb::Text},   {"script", int(CommandKind::Script), Verb::Text},
    {"back", int(CommandKind::Back), Verb::None},   {"margins", int(CommandKind::Margins), Verb::Text},
    {"close", int(CommandKind::Close), Verb::None},
};

template <size_t N>
const Verb* FindVerb(const Verb (&verbs)[N], std::string_view name) {
  for (const Verb& v : verbs)
    if (name == v.name) return &v;
  return nullptr;
}

template <size_t N>
const char* NameOf(const Verb (&verbs)[N], int kind) {
  for (const Verb& v : verbs)
    if (v.kind == kind) return v.name;
  return "?";
}

std::optional<int> ParseInt(std::string_view s, int min, int max) {
  int v = 0;
  if (s.empty() || s.size() > 9) return std::nullopt;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < min || v > max) return std::nullopt;
  return v;
}

struct Split {
  const Verb* verb = nullptr;
  std::string payload;
  int number = 0;
};

template <size_t N>
std::optional<Split> SplitLine(const Verb (&verbs)[N], std::string_view line, std::string& why) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > kMaxLine) {
    why = "line longer than " + std::to_string(kMaxLine) + " bytes";
    return std::nullopt;
  }
  for (const char c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      why = "raw control byte in line";
      return std::nullopt;
    }
  const size_t space = line.find(' ');
  const std::string_view name = line.substr(0, space);
  Split out;
  out.verb = FindVerb(verbs, name);
  if (!out.verb) {
    why = name.empty() ? "empty verb" : "unknown verb '" + std::string(name.substr(0, 32)) + "'";
    return std::nullopt;
  }
  const bool hasPayload = space != std::string_view::npos;
  const std::string_view raw = hasPayload ? line.substr(space + 1) : std::string_view{};
  switch (out.verb->payload) {
    case Verb::None:
      if (hasPayload) {
        why = std::string("'") + out.verb->name + "' takes no payload";
        return std::nullopt;
      }
      break;
    case Verb::Number: {
      const auto v = ParseInt(raw, out.verb->min, out.verb->max);
      if (!hasPayload || !v) {
        why = std::string("'") + out.verb->name + "' needs a number in " + std::to_string(out.verb->min) +
              ".." + std::to_string(out.verb->max);
        return std::nullopt;
      }
      out.number = *v;
      break;
    }
    case Verb::Text: {
      if (!hasPayload) {
        why = std::string("'") + out.verb->name + "' needs a payload";
        return std::nullopt;
      }
      auto text = Unescape(raw);
      if (!text) {
        why = std::string("bad escape in '") + out.verb->name + "' payload";
        return std::nullopt;
      }
      out.payload = std::move(*text);
      break;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Line(const char* verb, bool payload, std::string_view text) {
  std::string out = verb;
  if (payload) {
    out += ' ';
    out += Escape(text);
  }
  out += '\n';
  return out;
}

}  // namespace

std::string Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

std::string Serialize(const Event& e) {
  const char* name = NameOf(kEvents, int(e.kind));
  const Verb* v = FindVerb(kEvents, name);
  if (v->payload == Verb::Number) return std::string(name) + " " + std::to_string(e.number) + "\n";
  return Line(name, v->payload == Verb::Text, e.text);
}

std::string Serialize(const Command& c) {
  const char* name = NameOf(kCommands, int(c.kind));
  if (c.kind == CommandKind::Margins) {
    std::string out = name;
    for (const int m : c.margins) out += " " + std::to_string(m);
    return out + "\n";
  }
  return Line(name, FindVerb(kCommands, name)->payload == Verb::Text, c.text);
}

std::optional<Event> ParseEvent(std::string_view line, std::string& why) {
  auto split = SplitLine(kEvents, line, why);
  if (!split) return std::nullopt;
  Event e;
  e.kind = static_cast<EventKind>(split->verb->kind);
  e.text = std::move(split->payload);
  e.number = split->number;
  return e;
}

std::optional<Command> ParseCommand(std::string_view line, std::string& why) {
  auto split = SplitLine(kCommands, line, why);
  if (!split) return std::nullopt;
  Command c;
  c.kind = static_cast<CommandKind>(split->verb->kind);
  if (c.kind != CommandKind::Margins) {
    c.text = std::move(split->payload);
    return c;
  }
  std::string_view rest = split->payload;
  for (int i = 0; i < 4; ++i) {
    const size_t sp = rest.find(' ');
    const auto v = ParseInt(rest.substr(0, sp), 0, 100000);
    if (!v || (i < 3) == (sp == std::string_view::npos)) {
      why = "'margins' needs four numbers in 0..100000";
      return std::nullopt;
    }
    c.margins[static_cast<size_t>(i)] = *v;
    rest = sp == std::string_view::npos ? std::string_view{} : rest.substr(sp + 1);
  }
  return c;
}

void LineReader::feed(std::string_view bytes) { buffer_.append(bytes); }

std::optional<std::string> LineReader::next() {
  for (;;) {
    const size_t nl = buffer_.find('\n', scanned_);
    if (nl == std::string::npos) {
      if (buffer_.size() > kMaxLine) {
        // Too long already: forget it and skip to its end when that arrives.
        if (!skipping_) ++dropped_;
        skipping_ = true;
        buffer_.clear();
      }
      scanned_ = buffer_.size();
      return std::nullopt;
    }
    std::string line = buffer_.substr(0, nl);
    buffer_.erase(0, nl + 1);
    scanned_ = 0;
    if (skipping_) {
      skipping_ = false;
      continue;
    }
    if (line.size() > kMaxLine) {
      ++dropped_;
      continue;
    }
    return line;
  }
}

}  // namespace brightvale::webview
