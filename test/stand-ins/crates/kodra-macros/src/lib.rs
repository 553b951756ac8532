//! Stand-in for the framework's macros: the command attribute, the handler list and the
//! mobile entry point, on the compiler's own token API so that the stand-ins need no parser
//! crate. Each takes the forms that the templates write and rejects the rest with a
//! compile error that says so.
use proc_macro::{Delimiter, TokenStream, TokenTree};

// The function that `#[command]` adds beside `fn NAME`, which `generate_handler!` calls.
const WRAPPER_PREFIX: &str = "__kodra_command_";

fn compile_error(message: &str) -> TokenStream {
    format!("::core::compile_error!({:?});", message)
        .parse()
        .unwrap()
}

fn is_punct(token: &TokenTree, c: char) -> bool {
    matches!(token, TokenTree::Punct(p) if p.as_char() == c)
}

fn is_ident(token: &TokenTree, name: &str) -> bool {
    matches!(token, TokenTree::Ident(i) if i.to_string() == name)
}

/// Splits `tokens` at the commas that stand outside angle brackets (groups in other brackets
/// are single tokens already); a trailing comma ends the last piece.
fn split_commas(tokens: TokenStream) -> Vec<Vec<TokenTree>> {
    let mut pieces = vec![Vec::new()];
    let mut depth = 0usize;
    let mut previous_dash = false;
    for token in tokens {
        if is_punct(&token, '<') {
            depth += 1;
        } else if is_punct(&token, '>') && !previous_dash {
            depth = depth.saturating_sub(1);
        }
        previous_dash = is_punct(&token, '-');
        if depth == 0 && is_punct(&token, ',') {
            pieces.push(Vec::new());
        } else {
            pieces.last_mut().unwrap().push(token);
        }
    }
    if pieces.last().is_some_and(|p| p.is_empty()) {
        pieces.pop();
    }
    pieces
}

fn text(tokens: &[TokenTree]) -> String {
    tokens.iter().cloned().collect::<TokenStream>().to_string()
}

struct Parameter {
    name: String,
    ty: String,
}

fn parameter(tokens: &[TokenTree]) -> Result<Parameter, String> {
    // A name is one identifier, so the first colon is the one before the type.
    let colon = tokens
        .iter()
        .position(|t| is_punct(t, ':'))
        .ok_or_else(|| format!("the parameter `{}` has no type", text(tokens)))?;
    let name = match &tokens[..colon] {
        [TokenTree::Ident(name)] => name.to_string(),
        [mutability, TokenTree::Ident(name)] if is_ident(mutability, "mut") => name.to_string(),
        other => {
            return Err(format!(
                "the stand-in takes parameters named by one identifier, not `{}`",
                text(other)
            ))
        }
    };
    Ok(Parameter {
        name,
        ty: text(&tokens[colon + 1..]),
    })
}

struct Function {
    visibility: String,
    name: String,
    parameters: Vec<Parameter>,
}

/// The visibility, name and parameters of a plain `fn` item.
fn function(item: TokenStream) -> Result<Function, String> {
    let tokens: Vec<TokenTree> = item.into_iter().collect();
    let mut i = 0;
    let mut visibility = Vec::new();
    while i < tokens.len() && !is_ident(&tokens[i], "fn") {
        match &tokens[i] {
            // An outer attribute: `#` and its brackets.
            TokenTree::Punct(p) if p.as_char() == '#' => i += 1,
            TokenTree::Ident(word) if word.to_string() == "pub" => {
                visibility.push(tokens[i].clone())
            }
            TokenTree::Group(g)
                if g.delimiter() == Delimiter::Parenthesis && !visibility.is_empty() =>
            {
                visibility.push(tokens[i].clone())
            }
            other => {
                return Err(format!(
                    "the stand-in takes a plain `fn`, not one marked `{}`",
                    other
                ))
            }
        }
        i += 1;
    }
    let name = match tokens.get(i + 1) {
        Some(TokenTree::Ident(name)) => name.to_string(),
        _ => return Err("expected a function".to_string()),
    };
    let parameters = match tokens.get(i + 2) {
        Some(TokenTree::Group(g)) if g.delimiter() == Delimiter::Parenthesis => {
            split_commas(g.stream())
                .iter()
                .map(|p| parameter(p))
                .collect::<Result<Vec<_>, _>>()?
        }
        _ => {
            return Err(format!(
                "the stand-in takes `{}` without generic parameters",
                name
            ))
        }
    };
    Ok(Function {
        visibility: text(&visibility),
        name,
        parameters,
    })
}

/// Marks a function as a command: adds beside it the function that takes its arguments from
/// an invocation, by parameter name, and turns its return value into the reply.
#[proc_macro_attribute]
pub fn command(attr: TokenStream, item: TokenStream) -> TokenStream {
    if !attr.is_empty() {
        return compile_error("the stand-in's #[command] takes no arguments");
    }
    let f = match function(item.clone()) {
        Ok(f) => f,
        Err(message) => return compile_error(&message),
    };
    let args: String = f
        .parameters
        .iter()
        .map(|p| format!("::kodra::ipc::arg::<{}>(invoke, {:?})?,", p.ty, p.name))
        .collect();
    let wrapper: TokenStream = format!(
        "#[doc(hidden)]
         {visibility} fn {prefix}{name}(invoke: &::kodra::ipc::Invoke)
             -> ::core::result::Result<::kodra::ipc::Value, ::kodra::ipc::InvokeError> {{
             ::kodra::ipc::respond({name}({args}))
         }}",
        visibility = f.visibility,
        prefix = WRAPPER_PREFIX,
        name = f.name,
    )
    .parse()
    .unwrap();
    let mut out = item;
    out.extend(wrapper);
    out
}

/// The invoke handler for a list of commands (paths to functions marked `#[command]`).
#[proc_macro]
pub fn generate_handler(input: TokenStream) -> TokenStream {
    let mut arms = String::new();
    for path in split_commas(input) {
        let Some((TokenTree::Ident(name), module)) = path.split_last() else {
            return compile_error(&format!("`{}` is not a path to a command", text(&path)));
        };
        arms += &format!(
            "{:?} => {}{}{}(&invoke),",
            name.to_string(),
            text(module),
            WRAPPER_PREFIX,
            name
        );
    }
    if arms.is_empty() {
        return "|_: ::kodra::ipc::Invoke| -> bool { false }"
            .parse()
            .unwrap();
    }
    format!(
        "move |invoke: ::kodra::ipc::Invoke| -> bool {{
             let reply = match invoke.command() {{ {arms} _ => return false, }};
             invoke.resolve(reply);
             true
         }}"
    )
    .parse()
    .unwrap()
}

/// Marks the function that a mobile build starts; on the desktop it is an ordinary function.
#[proc_macro_attribute]
pub fn mobile_entry_point(attr: TokenStream, item: TokenStream) -> TokenStream {
    if !attr.is_empty() {
        return compile_error("#[mobile_entry_point] takes no arguments");
    }
    match function(item.clone()) {
        Ok(f) if f.parameters.is_empty() => item,
        Ok(f) => compile_error(&format!(
            "the mobile entry point `{}` takes no parameters",
            f.name
        )),
        Err(message) => compile_error(&message),
    }
}
