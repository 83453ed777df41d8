#pragma once

namespace engine {
class Engine;
}

namespace host {

// Registers the program's plugins with the engine, each under its name, in
// this order: backend authentication, backend core, user verification,
// printing, sharing, SQLite library, URL opening.
void registerPluginLibraries(engine::Engine& engine);

}  // namespace host
