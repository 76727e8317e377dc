/*
 * Asks the X server's keyboard extension, on every call, for the symbols of one key, and returns
 * the keysym at its first level in the group that the event state names. The reply is unpacked
 * into its parts, and the group is brought into the key's own range. A failure at any step gives
 * 0.
 */
#include "xkeymap.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
// The keyboard extension's header names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

// Deleter for the replies xcb allocates, so that unique_ptr can free them.
struct TFree {
  void operator()(void* p) const { std::free(p); }
};

// The group a key uses when the active group is beyond its own groups.
uint32_t GroupInRange(uint32_t group, uint8_t groupInfo) {
  // The low four bits hold how many groups the key has.
  const uint32_t groups = groupInfo & 0x0F;
  if (group < groups) return group;
  switch (groupInfo & 0xC0) {
    case XCB_XKB_GROUPS_WRAP_CLAMP_INTO_RANGE: return groups - 1;
    case XCB_XKB_GROUPS_WRAP_REDIRECT_INTO_RANGE: {
      // Bits 4 and 5 name the group to redirect to; it falls back to 0 when the key lacks that
      // group.
      const uint32_t redirect = (groupInfo >> 4) & 3;
      return redirect < groups ? redirect : 0;
    }
    // Wrap: group 3 of a two-group key gives 3 % 2 = 1.
    default: return group % groups;
  }
}

}  // namespace

uint32_t UnshiftedKeysym(uint32_t keycode, uint32_t state) {
  // X keycodes run from 8 to 255.
  if (keycode < 8 || keycode > 255 || !qGuiApp) return 0;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* const c = x11 ? x11->connection() : nullptr;
  if (!c) return 0;
  const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
  if (!xkb || !xkb->present) return 0;
  // The key's symbols alone, one request.
  const auto cookie = xcb_xkb_get_map(c, XCB_XKB_ID_USE_CORE_KBD, 0, XCB_XKB_MAP_PART_KEY_SYMS, 0, 0,
                                      uint8_t(keycode), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const std::unique_ptr<xcb_xkb_get_map_reply_t, TFree> reply(xcb_xkb_get_map_reply(c, cookie, nullptr));
  // The reply must hold the symbols of this one key and no other.
  if (!reply || !(reply->present & XCB_XKB_MAP_PART_KEY_SYMS) || reply->firstKeySym != keycode ||
      reply->nKeySyms != 1)
    return 0;
  xcb_xkb_get_map_map_t map{};
  xcb_xkb_get_map_map_unpack(xcb_xkb_get_map_map(reply.get()), reply->nTypes, reply->nKeySyms, reply->nKeyActions,
                             reply->totalActions, reply->totalKeyBehaviors, reply->virtualMods,
                             reply->totalKeyExplicit, reply->totalModMapKeys, reply->totalVModMapKeys, reply->present,
                             &map);
  const xcb_xkb_key_sym_map_t* key = map.syms_rtrn;
  if (!key || (key->groupInfo & 0x0F) == 0) return 0;
  // The X state carries the keyboard group in bits 13 and 14.
  const uint32_t group = GroupInRange((state >> 13) & 3, key->groupInfo);
  // The symbols are stored group after group, each group `width` levels long. With width 2, group
  // 1 starts at index 2.
  const uint32_t at = group * key->width;
  if (key->width == 0 || at >= key->nSyms) return 0;
  return xcb_xkb_key_sym_map_syms(key)[at];
}
