// Linked directly, the plug-in's parts take their texts from the plug-in's own table.
#include "lqusbuni_strings.h"
#include "settings/texts.h"

HINSTANCE TextModule() {
  return LqModuleHandle(kLqusbuniResources);
}
