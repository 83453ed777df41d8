/*
 * Starts and ends COM on the calling thread as a single-threaded apartment; each successful start
 * is matched by one end.
 */
#ifdef _WIN32

#include "win_com.h"

#include <objbase.h>

namespace winlayer {

bool InitializeComApartment() { return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }

void UninitializeComApartment() { CoUninitialize(); }

}  // namespace winlayer

#endif  // _WIN32
