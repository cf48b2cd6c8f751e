// Registers the scene-flow components (the loading screen and its headless-run summary) with the
// type registry. The application and every test program that uses the module call it.
#pragma once

void RegisterSceneflowTypes();
