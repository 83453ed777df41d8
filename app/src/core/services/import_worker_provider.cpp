/*
 * Supplies the importers' worker; the provider builds a default-constructed worker and ignores the
 * scope reference.
 */
#include "core/services/import_worker_provider.h"

namespace venkora {

const state::Provider<state::Worker> importWorkerProvider([](state::Ref&) {
    return std::make_shared<state::Worker>();
});

}  // namespace venkora
