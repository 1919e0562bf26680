/** @file service_recorder.cpp The installed recorder of service calls. */
#include "game/model/service_recorder.h"

namespace {
service_recorder* g_recorder = nullptr;
}

service_recorder* set_service_recorder(service_recorder* recorder) {
    service_recorder* previous = g_recorder;
    g_recorder = recorder;
    return previous;
}

service_recorder* current_service_recorder() { return g_recorder; }
