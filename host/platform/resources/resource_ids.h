#pragma once
// Resource identifiers shared by the resource script and the code.
#define VENKORA_PROGRAM_ICON 101
