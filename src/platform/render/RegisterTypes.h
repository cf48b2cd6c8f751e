// Registers the rendering components, their enums and the mesh, material and texture loaders with
// the type registry (and the application's hooks where the module has them). The application and
// every test program that uses the module call it.
#pragma once

namespace tw {

void RegisterRenderTypes();

}  // namespace tw
