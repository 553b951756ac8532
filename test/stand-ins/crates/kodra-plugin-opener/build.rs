// The plugin's permissions, for kodra-build in the crate that uses it (DEP_KODRA_PLUGIN_OPENER_PERMISSIONS).
fn main() {
    println!("cargo:permissions=default");
}
