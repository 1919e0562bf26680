/** @file net_logs.h The network's two log files: "vodnet.log" (voice) and "vorlaknet.log"
 *  (acknowledged delivery), each emptied at its first use in the process. */
#pragma once
#include "vorlak/core/log_file.h"

namespace vorlak {

log_file& net_voice_log();
log_file& net_delivery_log();

}  // namespace vorlak
