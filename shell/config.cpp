/*
 * Defines the one shared settings record, starting with its default values.
 */
#include "shell/config.h"

ConfigRecord Config;
