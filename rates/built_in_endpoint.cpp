// SPDX-License-Identifier: MIT
// The service address, root bundle and root constraints compiled in: what the
// product uses, and what pelmora-test uses when the environment names nothing else.
#include "build_settings.h"
#include "rates/data/root_bundle.h"
#include "rates/data/root_constraints_table.h"
#include "rates/data/root_index.h"
#include "rates/endpoint.h"

namespace pelmora {

std::string BuiltInServiceOrigin() { return "https://" + std::string(build_settings::kApiHost); }

Result<RootConstraints> BuiltInRootConstraints() {
    Result<RootConstraints> constraints = ParseRootConstraints(RootConstraintsTable());
    if (!constraints.ok()) return Error{"compiled-in root constraints, " + constraints.error().message};
    return constraints;
}

Result<TrustStore> BuiltInRoots() {
    Result<RootConstraints> constraints = BuiltInRootConstraints();
    if (!constraints.ok()) return constraints.error();
    return TrustStore::FromIndexedPem(RootBundle, RootIndex(), std::move(constraints.value()));
}

}  // namespace pelmora
