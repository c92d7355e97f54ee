/* The other side of the clipboard for the answer command's check on a
 * virtual X display, which runs neither a window manager nor a clipboard
 * manager.
 *   clip set FILE      owns the clipboard with FILE's text; prints "ready"
 *                      once it does and ends when another program takes it
 *                      (or after 120 s)
 *   clip get           prints the clipboard's text; status 1 when it holds none
 *   clip close TITLE   asks the visible window titled exactly TITLE (UTF-8)
 *                      to close, as a window manager's close button does;
 *                      status 1 when there is none */
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>

static gchar* owned_text = NULL;

static void give(GtkClipboard* board, GtkSelectionData* data, guint info, gpointer user) {
  (void)board, (void)info, (void)user;
  gtk_selection_data_set_text(data, owned_text, -1);
}

static void lost(GtkClipboard* board, gpointer user) {
  (void)board, (void)user;
  gtk_main_quit();
}

static gboolean give_up(gpointer user) {
  (void)user;
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

static int set(const char* file) {
  gsize size = 0;
  if (!g_file_get_contents(file, &owned_text, &size, NULL)) {
    fprintf(stderr, "clip: cannot read %s\n", file);
    return 1;
  }
  GtkTargetList* list = gtk_target_list_new(NULL, 0);
  gtk_target_list_add_text_targets(list, 0);
  gint n = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &n);
  GtkClipboard* board = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!gtk_clipboard_set_with_data(board, targets, (guint)n, give, lost, NULL)) {
    fprintf(stderr, "clip: cannot own the clipboard\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  g_timeout_add_seconds(120, give_up, NULL);
  gtk_main();
  return 0;
}

static int get(void) {
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (text == NULL)
    return 1;
  fputs(text, stdout);
  g_free(text);
  return 0;
}

static int close_titled(const char* title) {
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Window root = DefaultRootWindow(display), parent, *children = NULL;
  unsigned int count = 0;
  int found = 0;
  XQueryTree(display, root, &root, &parent, &children, &count);
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable)
      continue;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* name = NULL;
    if (XGetWindowProperty(display, children[i], net_name, 0, 1024, False, utf8, &type, &format,
                           &items, &after, &name) == Success &&
        name != NULL) {
      if (strcmp((const char*)name, title) == 0) {
        XEvent event = {0};
        event.xclient.type = ClientMessage;
        event.xclient.window = children[i];
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, children[i], False, NoEventMask, &event);
        XSync(display, False);
        found = 1;
      }
      XFree(name);
    }
  }
  if (children != NULL)
    XFree(children);
  return found ? 0 : 1;
}

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "clip: cannot open the display\n");
    return 2;
  }
  if (argc == 3 && strcmp(argv[1], "set") == 0)
    return set(argv[2]);
  if (argc == 2 && strcmp(argv[1], "get") == 0)
    return get();
  if (argc == 3 && strcmp(argv[1], "close") == 0)
    return close_titled(argv[2]);
  fprintf(stderr, "usage: clip set FILE | clip get | clip close TITLE\n");
  return 2;
}
