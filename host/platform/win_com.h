#pragma once
// COM for the program's main thread, as a single-threaded apartment.
#ifdef _WIN32

namespace winlayer {

// True when COM is initialised on this thread as a single-threaded apartment.
bool InitializeComApartment();
void UninitializeComApartment();

}  // namespace winlayer

#endif  // _WIN32
