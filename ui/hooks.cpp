/*
 * Holds the one table of functions through which the screen layer asks the layers above, and wraps
 * its questions so that an unset entry gives a fixed answer instead of a call through a null
 * pointer.
 */
#include "ui/hooks.h"

UiHooksRecord UiHooks;

void ResetUiHooks() { UiHooks = UiHooksRecord{}; }

bool HookSearchListOn() { return UiHooks.SearchListOn && UiHooks.SearchListOn(); }
bool HookHelpTextLoaded() { return UiHooks.HelpTextLoaded && UiHooks.HelpTextLoaded(); }
int32_t HookPlantCount() { return UiHooks.PlantCount ? UiHooks.PlantCount() : 0; }
bool HookTagListEmpty() { return !UiHooks.TagListEmpty || UiHooks.TagListEmpty(); }
bool HookSearchListEmpty() { return !UiHooks.SearchListEmpty || UiHooks.SearchListEmpty(); }
std::string HookBookTitle() { return UiHooks.BookTitle ? UiHooks.BookTitle() : std::string(); }
BookDataRecord HookBookData() { return UiHooks.BookData ? UiHooks.BookData() : BookDataRecord{}; }
