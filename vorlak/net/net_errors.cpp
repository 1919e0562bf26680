/** @file net_errors.cpp The session service's failure names and the popup that shows them. */
#include "vorlak/net/net_errors.h"

#include "plat/net.h"
#include "vorlak/core/library_popup.h"
#include "vorlak/core/startup_directx.h"
#include "vorlak/core/text_params.h"

namespace vorlak {

namespace {

struct named_error {
    int32_t code;
    const char* name;
};

// Every failure our session service reports, by the name players and logs know it by.
constexpr named_error ERROR_NAMES[] = {
    {plat::NET_GENERIC, "DPERR_GENERIC"},
    {plat::NET_NOMESSAGES, "DPERR_NOMESSAGES"},
    {plat::NET_BUFFERTOOSMALL, "DPERR_BUFFERTOOSMALL"},
    {plat::NET_INVALIDPARAM, "DPERR_INVALIDPARAM"},
    {plat::NET_NOSESSIONS, "DPERR_NOSESSIONS"},
    {plat::NET_ALREADYINITIALIZED, "DPERR_ALREADYINITIALIZED"},
    {plat::NET_INVALIDPASSWORD, "DPERR_INVALIDPASSWORD"},
    {plat::NET_CANTADDPLAYER, "DPERR_CANTADDPLAYER"},
    {plat::NET_NONEWPLAYERS, "DPERR_NONEWPLAYERS"},
    {plat::NET_INVALIDPLAYER, "DPERR_INVALIDPLAYER"},
    {plat::NET_INVALIDGROUP, "DPERR_INVALIDGROUP"},
    {plat::NET_SESSIONLOST, "DPERR_SESSIONLOST"},
    {plat::NET_TIMEOUT, "DPERR_TIMEOUT"},
    {plat::NET_SENDTOOBIG, "DPERR_SENDTOOBIG"},
    {plat::NET_NOCONNECTION, "DPERR_NOCONNECTION"},
    {plat::NET_UNINITIALIZED, "DPERR_UNINITIALIZED"},
    {plat::NET_NOTLOBBIED, "DPERR_NOTLOBBIED"},
    {plat::NET_CANTCREATESESSION, "DPERR_CANTCREATESESSION"},
};

idle_function g_connect_idle = nullptr;

}  // namespace

const char* dplay_error_name(int32_t service_result) {
    for (const named_error& e : ERROR_NAMES)
        if (e.code == service_result) return e.name;
    return nullptr;
}

int32_t report_dplay_error(int32_t service_result) {
    if (const char* name = dplay_error_name(service_result)) set_text_param(0, name);
    // Through the library's popup seam, which the library start installs.
    if (show_library_popup("vorlak", "DPLAYERROR", 0x10040, nullptr) == -1) return 0;
    return offer_directx_setup();
}

void set_connect_idle(idle_function idle) { g_connect_idle = idle; }
idle_function connect_idle() { return g_connect_idle; }

}  // namespace vorlak
