#pragma once
// The anniversaries in the settings store live with the calendar panel.
#include "app/calendar/KinenbiSettings.h"
