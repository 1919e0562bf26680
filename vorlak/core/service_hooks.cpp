/** @file service_hooks.cpp The movie and network hooks of the message pumps. */
#include "vorlak/core/service_hooks.h"

namespace vorlak {
namespace {
service_hook g_movies = nullptr;
service_hook g_network = nullptr;
}  // namespace

void set_service_movies_hook(service_hook hook) { g_movies = hook; }
void set_network_pump_hook(service_hook hook) { g_network = hook; }

void service_movies() {
    if (g_movies) g_movies();
}

void network_pump() {
    if (g_network) g_network();
}

}  // namespace vorlak
