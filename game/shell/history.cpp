/** @file history.cpp The battle history's storage. */
#include "game/shell/history.h"

int32_t history_buffer[HISTORY_LIMIT];
int32_t history_count = 0;
