// Registers the scene flow's components (splash, loading screen, delayed loader, loading spinner,
// back key, reload-or-quit buttons) with the type registry. The application and every test
// program that uses the module call it.
#pragma once

void RegisterSceneflowTypes();
