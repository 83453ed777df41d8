// A library without the application entry routine.
#include <QtCore/qglobal.h>

extern "C" Q_DECL_EXPORT int venkora_probe_other_symbol() { return 1; }
