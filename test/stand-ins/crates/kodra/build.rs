// Hands the build script of the crate that uses kodra (through the `links` metadata, which
// it reads as DEP_KODRA_*) the allowlist features that are on and the permissions the core
// grants, so that kodra-build can hold them against the configuration.
use std::env;

// Every allowlist feature of the version-1 manifest; the version-2 manifest has none.
const ALLOWLIST_FEATURES: &[&str] = &["shell-open"];

fn main() {
    let on: Vec<&str> = ALLOWLIST_FEATURES
        .iter()
        .copied()
        .filter(|feature| {
            let variable = format!("CARGO_FEATURE_{}", feature.to_uppercase().replace('-', "_"));
            env::var_os(variable).is_some()
        })
        .collect();
    println!("cargo:allowlist={}", on.join(","));
    println!("cargo:permissions=default");
}
