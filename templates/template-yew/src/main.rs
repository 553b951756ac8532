mod app;

use app::App;

fn main() {
    // Panics in WebAssembly are silent unless they are forwarded to the browser console.
    console_error_panic_hook::set_once();
    yew::Renderer::<App>::new().render();
}
