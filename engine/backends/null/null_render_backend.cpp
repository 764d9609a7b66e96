#include "null/null_render_backend.h"

// The null backend is header-only; this unit keeps the backend's folder a build unit of its
// own like the others.
