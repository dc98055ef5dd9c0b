/* The platform's floor: the smallest WebKitGTK program that opens a window of
 * the client's size and paints one page in the interface's background colour.
 * Start-up and memory of the client are measured against it. Given an address,
 * it shows that page instead (the built interface from a loopback server), so
 * that what the interface costs can be told apart from what the host costs. */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static void quit(GtkWidget *widget, gpointer data) {
    (void)widget;
    (void)data;
    gtk_main_quit();
}

int main(int argc, char **argv) {
    gtk_init(&argc, &argv);
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1400, 900);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    GtkWidget *view = webkit_web_view_new();
    /* The client's policy, and the same switch to turn it on. */
    const char *acceleration = g_getenv("KELVARO_HARDWARE_ACCELERATION");
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
        g_strcmp0(acceleration, "always") == 0 ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                               : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(quit), NULL);
    if (argc > 1) {
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    } else {
        webkit_web_view_load_html(WEBKIT_WEB_VIEW(view),
                                  "<html><body style='margin:0;background:#0f1729'></body></html>",
                                  "about:blank");
    }
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
