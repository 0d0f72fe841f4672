/* Loaded before libwayland-client into the close-after-repaint probe: a
 * wl_callback destroyed off the main thread (Qt's frame-event thread handling
 * a frame's answer) is destroyed 3 ms late, which widens the window in which
 * that thread races a window being closed from a few instructions to a
 * fraction of every frame. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client-core.h>

static pthread_t main_thread;

__attribute__((constructor)) static void remember_main_thread(void) {
    main_thread = pthread_self();
}

void wl_proxy_destroy(struct wl_proxy* proxy) {
    static void (*destroy)(struct wl_proxy*);
    if (!destroy) *(void**)&destroy = dlsym(RTLD_NEXT, "wl_proxy_destroy");
    if (!pthread_equal(pthread_self(), main_thread) &&
        strcmp(wl_proxy_get_class(proxy), "wl_callback") == 0)
        usleep(3000);
    destroy(proxy);
}
