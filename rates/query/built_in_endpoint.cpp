// SPDX-License-Identifier: MIT
// The service address, root bundle and root constraints compiled in: what the
// product uses, and what pelmora-test uses when the environment names nothing else.
#include "build_settings.h"
#include "rates/data/root_bundle.h"
#include "rates/data/root_constraints_table.h"
#include "rates/data/root_index.h"
#include "rates/query/endpoint.h"

namespace pelmora::rates::query {

std::string BuiltInServiceOrigin() { return "https://" + std::string(build_settings::kApiHost); }

errors::Result<transport::RootConstraints> BuiltInRootConstraints() {
    errors::Result<transport::RootConstraints> constraints =
        transport::ParseRootConstraints(data::RootConstraintsTable());
    if (!constraints.ok()) return errors::Error{"compiled-in root constraints, " + constraints.error().message};
    return constraints;
}

errors::Result<transport::TrustStore> BuiltInRoots() {
    errors::Result<transport::RootConstraints> constraints = BuiltInRootConstraints();
    if (!constraints.ok()) return constraints.error();
    return transport::TrustStore::FromIndexedPem(data::RootBundle, data::RootIndex(), std::move(constraints.value()));
}

}  // namespace pelmora::rates::query
