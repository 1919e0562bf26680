/** @file net_logs.cpp The network's two log files. */
#include "vorlak/net/net_logs.h"

namespace vorlak {

log_file& net_voice_log() {
    static log_file log("vodnet.log");
    return log;
}

log_file& net_delivery_log() {
    static log_file log("vorlaknet.log");
    return log;
}

}  // namespace vorlak
