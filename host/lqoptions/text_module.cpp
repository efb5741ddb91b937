// lqoptions speaks for the settings plug-in, so it shows that plug-in's texts.
#include "lqusbui_strings.h"
#include "platform/resource.h"
#include "settings/texts.h"

HINSTANCE TextModule() {
  return LqModuleHandle(kLqusbuiResources);
}
