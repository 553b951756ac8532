//! Stand-in for the framework's build-script crate. `build` holds the crate's configuration
//! against what the build will need, and fails the build (by panicking, as build scripts
//! do) with the reason:
//! - `kodra.conf.json` is there and is a JSON object;
//! - every icon of the bundle's icon list exists;
//! - under version 1, the allowlist features that kodra was built with are exactly those that
//!   `kodra.allowlist` allows;
//! - every permission of every file in `capabilities/` is granted by the core ("core:...")
//!   or by a plugin the crate depends on ("NAME:..." by kodra-plugin-NAME).
//!
//! It also declares the `desktop` and `mobile` cfgs and sets the one that fits the target.
use serde_json::Value;
use std::collections::BTreeSet;
use std::env;
use std::fs;
use std::path::Path;

pub fn build() {
    if let Err(message) = try_build() {
        panic!("kodra-build: {}", message);
    }
}

fn try_build() -> Result<(), String> {
    let dir =
        env::var("CARGO_MANIFEST_DIR").map_err(|_| "CARGO_MANIFEST_DIR is not set".to_string())?;
    let dir = Path::new(&dir);
    println!("cargo:rerun-if-changed=kodra.conf.json");
    println!("cargo:rerun-if-changed=capabilities");
    let config = read_json(&dir.join("kodra.conf.json"))?;
    if !config.is_object() {
        return Err("kodra.conf.json does not hold a JSON object".to_string());
    }

    let icons = config
        .pointer("/bundle/icon")
        .or_else(|| config.pointer("/kodra/bundle/icon"))
        .and_then(Value::as_array)
        .ok_or("kodra.conf.json has no bundle icon list")?;
    for icon in icons {
        let icon = icon
            .as_str()
            .ok_or("the bundle icon list holds a value that is not a path")?;
        println!("cargo:rerun-if-changed={}", icon);
        if !dir.join(icon).is_file() {
            return Err(format!("the bundle icon {} does not exist", icon));
        }
    }

    if let Some(allowlist) = config.pointer("/kodra/allowlist") {
        check_allowlist(allowlist)?;
    }

    let capabilities = dir.join("capabilities");
    if capabilities.is_dir() {
        let mut files: Vec<_> = fs::read_dir(&capabilities)
            .map_err(|error| format!("capabilities: {}", error))?
            .filter_map(Result::ok)
            .map(|entry| entry.path())
            .filter(|path| path.extension().is_some_and(|e| e == "json"))
            .collect();
        files.sort();
        for file in files {
            check_capability(&file)?;
        }
    }

    println!("cargo:rustc-check-cfg=cfg(desktop)");
    println!("cargo:rustc-check-cfg=cfg(mobile)");
    let os = env::var("CARGO_CFG_TARGET_OS").unwrap_or_default();
    let mobile = os == "android" || os == "ios";
    println!(
        "cargo:rustc-cfg={}",
        if mobile { "mobile" } else { "desktop" }
    );
    Ok(())
}

fn read_json(path: &Path) -> Result<Value, String> {
    let name = path
        .file_name()
        .unwrap_or_default()
        .to_string_lossy()
        .into_owned();
    let text = fs::read_to_string(path).map_err(|error| format!("{}: {}", name, error))?;
    serde_json::from_str(&text).map_err(|error| format!("{}: {}", name, error))
}

/// The features "MODULE-API" (or "MODULE-all") that `kodra.allowlist` asks kodra for.
fn allowed_features(allowlist: &Value) -> Result<BTreeSet<String>, String> {
    let mut features = BTreeSet::new();
    let modules = allowlist
        .as_object()
        .ok_or("kodra.allowlist is not an object")?;
    for (module, apis) in modules {
        if module == "all" {
            if apis == &Value::Bool(true) {
                features.insert("api-all".to_string());
            }
            continue;
        }
        let apis = apis
            .as_object()
            .ok_or_else(|| format!("kodra.allowlist.{} is not an object", module))?;
        for (api, on) in apis {
            let on = on.as_bool().ok_or_else(|| {
                format!("kodra.allowlist.{}.{} is not true or false", module, api)
            })?;
            if on {
                features.insert(format!("{}-{}", module, api));
            }
        }
    }
    Ok(features)
}

fn check_allowlist(allowlist: &Value) -> Result<(), String> {
    let allowed = allowed_features(allowlist)?;
    let built: BTreeSet<String> = env::var("DEP_KODRA_ALLOWLIST")
        .map_err(|_| "kodra.allowlist needs kodra as a dependency".to_string())?
        .split(',')
        .filter(|f| !f.is_empty())
        .map(str::to_string)
        .collect();
    if allowed != built {
        let list = |set: &BTreeSet<String>| set.iter().cloned().collect::<Vec<_>>().join(", ");
        return Err(format!(
            "kodra.allowlist asks for the features [{}] of kodra, but Cargo.toml enables [{}]",
            list(&allowed),
            list(&built)
        ));
    }
    Ok(())
}

fn check_capability(file: &Path) -> Result<(), String> {
    let name = format!(
        "capabilities/{}",
        file.file_name().unwrap_or_default().to_string_lossy()
    );
    let capability = read_json(file).map_err(|error| format!("capabilities/{}", error))?;
    let permissions = capability["permissions"]
        .as_array()
        .ok_or_else(|| format!("{} has no permission list", name))?;
    for permission in permissions {
        let permission = permission
            .as_str()
            .ok_or_else(|| format!("{}: a permission that is not a text", name))?;
        let (owner, grant) = permission
            .split_once(':')
            .ok_or_else(|| format!("{}: the permission {} names no plugin", name, permission))?;
        // Each plugin crate, like kodra for "core", states its permissions in its `links`
        // metadata, which reaches this build script only if the crate is a dependency.
        let variable = if owner == "core" {
            "DEP_KODRA_PERMISSIONS".to_string()
        } else {
            format!(
                "DEP_KODRA_PLUGIN_{}_PERMISSIONS",
                owner.to_uppercase().replace('-', "_")
            )
        };
        let granted = env::var(&variable).map_err(|_| {
            format!(
                "{}: the permission {} needs the crate kodra-plugin-{} as a dependency",
                name, permission, owner
            )
        })?;
        if !granted.split(',').any(|g| g == grant) {
            return Err(format!(
                "{}: the plugin {} has no permission {}",
                name, owner, grant
            ));
        }
    }
    Ok(())
}
