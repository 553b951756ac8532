//! Stand-in for the framework's opener plugin: `init` gives the plugin to add to the builder.
use kodra::plugin::Plugin;

struct Opener;

impl Plugin for Opener {
    fn name(&self) -> &'static str {
        "opener"
    }
}

pub fn init() -> impl Plugin {
    Opener
}
