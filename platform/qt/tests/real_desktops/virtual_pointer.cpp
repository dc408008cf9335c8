// A pointer device for a compositor that has none (sway on its headless output): it adds a
// virtual pointer to the default seat and keeps it while it runs, so that what the compositor's
// own cursor does (`swaymsg seat seat0 cursor set|press|release`) reaches the clients as a
// real pointer's motion and buttons. Exits 1 when the compositor offers no virtual pointers.

#include <wayland-client.h>

#include <cstring>

namespace {

// The requests of the wlroots virtual pointer protocol, version 1, in its order; neither
// interface has events. Only create_virtual_pointer is sent.
extern const wl_interface kPointerInterface;
const wl_interface* kNoTypes[5] = {};
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},       {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9,
                                        kPointerRequests,          0, nullptr};

void announced(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, kManagerInterface.name) == 0)
    *static_cast<void**>(data) = wl_registry_bind(registry, name, &kManagerInterface, 1);
}
void withdrawn(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {announced, withdrawn};

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return 1;
  void* manager = nullptr;
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, &manager);
  wl_display_roundtrip(display);
  if (!manager) return 1;
  // No seat named: the compositor's default one.
  wl_proxy_marshal_constructor(static_cast<wl_proxy*>(manager), 0, &kPointerInterface, nullptr,
                               nullptr);
  wl_display_roundtrip(display);
  while (wl_display_dispatch(display) != -1) {
  }
  return 0;
}
