// bv_webview: the game's web view helper, one WebKitGTK window showing one offer wall.
//
// Talks the line protocol of game/offerwall/webview_protocol.h: commands on standard
// input, events on standard output (a socket pair the game made). The page reaches the
// game through window.Brightvale.call(text). Only http, https and about: addresses load in
// the view; a link to any other scheme, or one asking for a new window, is reported as
// hooked and not followed (the game decides what leaves for the system). Escape and
// Alt+Left are the Back key. The window closing, or the game going away, ends the helper.

#include <sys/socket.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>
#include <string_view>

#include "game/offerwall/webview_protocol.h"

namespace {

namespace wv = brightvale::webview;

// The one state object, owned by main and passed as the data pointer to every callback.
// lastProgress starts at -1 so that even a first value of 0 is reported.
struct App {
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  wv::LineReader reader;
  int lastProgress = -1;
  bool quitting = false;
};

// Several paths may ask to quit, sometimes twice in one callback, so only the first request
// reaches GTK. The flag also tells main about a request made before the loop began.
void Quit(App& app) {
  if (app.quitting) return;
  app.quitting = true;
  gtk_main_quit();
}

// Sends the whole line, going on after partial sends and interrupted calls. Any other failure ends
// the helper, so callers need no result to check and may emit again afterwards.
void Emit(App& app, const wv::Event& e) {
  const std::string line = wv::Serialize(e);
  size_t sent = 0;
  while (sent < line.size()) {
    // Without MSG_NOSIGNAL, a closed peer would kill the process with SIGPIPE before Quit could
    // run. The call works only while standard output is a socket.
    const ssize_t n = ::send(STDOUT_FILENO, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // Nobody listens any more: the game went away.
      Quit(app);
      return;
    }
  }
}

bool Loadable(std::string_view uri) {
  auto starts = [&](std::string_view p) { return g_ascii_strncasecmp(uri.data(), p.data(), p.size()) == 0; };
  return uri.size() > 0 && (starts("http://") || starts("https://") || starts("about:"));
}

// WebKit returns null while no address is set; std::string cannot be built from that.
const char* Uri(WebKitWebView* v) {
  const char* u = webkit_web_view_get_uri(v);
  return u ? u : "";
}

void OnLoadChanged(WebKitWebView* v, WebKitLoadEvent event, gpointer data) {
  App& app = *static_cast<App*>(data);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      Emit(app, {wv::EventKind::Started, Uri(v)});
      break;
    // History is sent at commit, when the new page joins the back list, and again at the end of
    // the load, ahead of Loaded, so the game knows whether Back can work by the time it hears the
    // page is ready.
    case WEBKIT_LOAD_COMMITTED:
      Emit(app, {wv::EventKind::History, {}, webkit_web_view_can_go_back(v) ? 1 : 0});
      break;
    case WEBKIT_LOAD_FINISHED:
      Emit(app, {wv::EventKind::History, {}, webkit_web_view_can_go_back(v) ? 1 : 0});
      Emit(app, {wv::EventKind::Loaded, Uri(v)});
      break;
    default:
      break;
  }
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  App& app = *static_cast<App*>(data);
  // A load we stopped on purpose (a hooked link, a new page) is no failure of the page.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
    return FALSE;
  Emit(app, {wv::EventKind::Error,
             std::string(error ? error->message : "load failed") + " (" + (uri ? uri : "") + ")"});
  // FALSE leaves the failure to WebKit's own handling as well, which shows its stock error page.
  return FALSE;
}

// Turns the 0..1 estimate into a rounded percentage, so 0.426 becomes 43, and drops repeats, since
// many small changes land on the same number.
void OnProgress(WebKitWebView* v, GParamSpec*, gpointer data) {
  App& app = *static_cast<App*>(data);
  const int p = static_cast<int>(webkit_web_view_get_estimated_load_progress(v) * 100.0 + 0.5);
  const int clamped = p < 0 ? 0 : p > 100 ? 100 : p;
  if (clamped == app.lastProgress) return;
  app.lastProgress = clamped;
  Emit(app, {wv::EventKind::Progress, {}, clamped});
}

// TRUE tells WebKit the decision has been made here; FALSE leaves it to the default handling.
// Response decisions take the second way untouched.
gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
  App& app = *static_cast<App*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  // This cast is valid only after the type check above: a response decision is an object of
  // another class.
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  const std::string u = uri ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !Loadable(u)) {
    // Ignoring the decision makes WebKit report an interrupted load, which OnLoadFailed filters
    // out, so the game gets Hooked without an Error.
    webkit_policy_decision_ignore(decision);
    Emit(app, {wv::EventKind::Hooked, u});
    return TRUE;
  }
  return FALSE;
}

void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  App& app = *static_cast<App*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // The string is a new allocation that belongs to this function, so it is freed once Emit has
  // copied it into the event.
  gchar* text = jsc_value_to_string(value);
  Emit(app, {wv::EventKind::Message, text ? text : ""});
  g_free(text);
}

// The handler sits on the window and runs before the key is passed to the view, so TRUE keeps the
// page from seeing it. A plain Left still reaches the page.
gboolean OnKey(GtkWidget*, GdkEventKey* key, gpointer data) {
  App& app = *static_cast<App*>(data);
  const bool back =
      key->keyval == GDK_KEY_Escape || (key->keyval == GDK_KEY_Left && (key->state & GDK_MOD1_MASK));
  if (!back) return FALSE;
  Emit(app, {wv::EventKind::KeyBack});
  return TRUE;
}

// Closed goes out before the loop is stopped. TRUE keeps GTK from destroying the window, and the
// view in it, while callbacks may still use them.
gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  App& app = *static_cast<App*>(data);
  Emit(app, {wv::EventKind::Closed});
  Quit(app);
  return TRUE;
}

void Run(App& app, const wv::Command& c) {
  switch (c.kind) {
    case wv::CommandKind::Load:
      // A refused command is answered with Error, whereas a link the page follows to such an
      // address is reported as Hooked by OnDecidePolicy.
      if (Loadable(c.text))
        webkit_web_view_load_uri(app.view, c.text.c_str());
      else
        Emit(app, {wv::EventKind::Error, "refused to load a non-web address"});
      break;
    case wv::CommandKind::Script:
      // The -1 means the script is null-terminated. With no callback given, neither its result nor
      // a script error is reported to the game.
      webkit_web_view_evaluate_javascript(app.view, c.text.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                          nullptr);
      break;
    case wv::CommandKind::Back:
      if (webkit_web_view_can_go_back(app.view)) webkit_web_view_go_back(app.view);
      break;
    // The four values are start, top, end and bottom; start is the left side in a left-to-right
    // locale.
    case wv::CommandKind::Margins: {
      GtkWidget* w = GTK_WIDGET(app.view);
      gtk_widget_set_margin_start(w, c.margins[0]);
      gtk_widget_set_margin_top(w, c.margins[1]);
      gtk_widget_set_margin_end(w, c.margins[2]);
      gtk_widget_set_margin_bottom(w, c.margins[3]);
      break;
    }
    // No Closed event here, unlike OnDelete: the game asked for this itself.
    case wv::CommandKind::Close:
      Quit(app);
      break;
  }
}

gboolean OnInput(GIOChannel*, GIOCondition cond, gpointer data) {
  App& app = *static_cast<App*>(data);
  char buf[4096];
  // Readable data is taken first even when a hang-up is flagged too, so commands sent just before
  // the game closed its end still run. A hang-up or error alone counts as a read of 0 and quits
  // below.
  const ssize_t n = (cond & G_IO_IN) ? ::recv(STDIN_FILENO, buf, sizeof buf, MSG_DONTWAIT) : 0;
  // Nothing to read yet, or an interrupted call: stay subscribed and wait for the next wake-up.
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return TRUE;
  if (n <= 0) {
    Quit(app);
    return FALSE;
  }
  app.reader.feed({buf, static_cast<size_t>(n)});
  // One read may hold several commands or end in the middle of one, so lines are taken until none
  // is left. A bad line is logged to standard error, as standard output carries the protocol, and
  // the next one is still handled.
  while (auto line = app.reader.next()) {
    std::string why;
    if (auto c = wv::ParseCommand(*line, why))
      Run(app, *c);
    else
      g_printerr("bv_webview: refused a command: %s\n", why.c_str());
  }
  return TRUE;
}

// String(m) turns whatever the page passes into text. The handler name bv must match the one
// registered in main and the detail of its signal.
constexpr const char* kPageBridge =
    "window.Brightvale = { call: function (m) { window.webkit.messageHandlers.bv.postMessage(String(m)); } "
    "};";

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    g_printerr("bv_webview: no display to open a window on\n");
    return 1;
  }
  App app;
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Connected before the handler is registered, so no message can arrive unheard.
  g_signal_connect(content, "script-message-received::bv", G_CALLBACK(OnScriptMessage), &app);
  webkit_user_content_manager_register_script_message_handler(content, "bv");
  // Injected at document start so that the bridge exists before the page's own scripts run, in
  // inner frames too.
  webkit_user_content_manager_add_script(
      content, webkit_user_script_new(kPageBridge, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  app.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
  WebKitSettings* settings = webkit_web_view_get_settings(app.view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_zoom_text_only(settings, FALSE);

  app.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(app.window), "Brightvale Tiles - offer wall");
  gtk_window_set_default_size(GTK_WINDOW(app.window), 540, 960);
  gtk_container_add(GTK_CONTAINER(app.window), GTK_WIDGET(app.view));
  g_signal_connect(app.window, "delete-event", G_CALLBACK(OnDelete), &app);
  g_signal_connect(app.window, "key-press-event", G_CALLBACK(OnKey), &app);
  g_signal_connect(app.view, "load-changed", G_CALLBACK(OnLoadChanged), &app);
  g_signal_connect(app.view, "load-failed", G_CALLBACK(OnLoadFailed), &app);
  g_signal_connect(app.view, "notify::estimated-load-progress", G_CALLBACK(OnProgress), &app);
  g_signal_connect(app.view, "decide-policy", G_CALLBACK(OnDecidePolicy), &app);

  GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, &app);
  gtk_widget_show_all(app.window);
  // Sent last, with the signals and the input watch in place, so the game can answer with commands
  // at once.
  Emit(app, {wv::EventKind::Ready});
  // A failed Ready has already called Quit, but with no loop running that request would be lost,
  // hence the check of the flag.
  if (!app.quitting) gtk_main();
  g_io_channel_unref(input);
  return 0;
}
