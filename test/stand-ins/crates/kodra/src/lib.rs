//! Stand-in for the framework's runtime crate: exactly the API that the generated native side
//! calls. `Builder::run` answers invocations read from standard input, one JSON object
//! `{"cmd": ..., "args": {...}}` a line, with one JSON line each on standard output, so that
//! a check can call the project's commands without a window.
use std::fmt;
use std::io::{self, BufRead, Write};

pub use kodra_macros::{command, generate_handler, mobile_entry_point};

/// The context of the application: the configuration of the crate that expands the macro.
#[macro_export]
macro_rules! generate_context {
    () => {
        $crate::Context::__new(::core::include_str!(::core::concat!(
            ::core::env!("CARGO_MANIFEST_DIR"),
            "/kodra.conf.json"
        )))
    };
}

pub struct Context {
    config: &'static str,
}

impl Context {
    #[doc(hidden)]
    pub fn __new(config: &'static str) -> Self {
        Context { config }
    }
}

#[derive(Debug)]
pub struct Error(String);

impl fmt::Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(&self.0)
    }
}

impl std::error::Error for Error {}

pub mod plugin {
    /// What a plugin gives the builder.
    pub trait Plugin: Send {
        fn name(&self) -> &'static str;
    }
}

pub mod ipc {
    use std::fmt;

    pub use serde_json::Value;

    /// One call of a command from the frontend.
    pub struct Invoke {
        command: String,
        args: Value,
    }

    #[derive(Debug)]
    pub struct InvokeError(String);

    impl fmt::Display for InvokeError {
        fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            f.write_str(&self.0)
        }
    }

    impl Invoke {
        pub(crate) fn new(command: String, args: Value) -> Self {
            Invoke { command, args }
        }

        pub fn command(&self) -> &str {
            &self.command
        }

        /// Sends the command's reply back to the caller.
        pub fn resolve(self, reply: Result<Value, InvokeError>) {
            let line = match reply {
                Ok(value) => serde_json::json!({ "ok": value }),
                Err(error) => serde_json::json!({ "error": error.0 }),
            };
            crate::reply(&line);
        }
    }

    /// The argument `key` of a call, as the command's parameter type.
    #[doc(hidden)]
    pub fn arg<'a, T: serde::Deserialize<'a>>(
        invoke: &'a Invoke,
        key: &str,
    ) -> Result<T, InvokeError> {
        let value = invoke.args.get(key).ok_or_else(|| {
            InvokeError(format!(
                "command {} missing required key {}",
                invoke.command, key
            ))
        })?;
        T::deserialize(value).map_err(|error| {
            InvokeError(format!(
                "invalid args `{}` for command `{}`: {}",
                key, invoke.command, error
            ))
        })
    }

    /// A command's return value, as the reply.
    #[doc(hidden)]
    pub fn respond<T: serde::Serialize>(value: T) -> Result<Value, InvokeError> {
        serde_json::to_value(value).map_err(|error| InvokeError(error.to_string()))
    }
}

type InvokeHandler = Box<dyn Fn(ipc::Invoke) -> bool + Send + Sync>;

pub struct Builder {
    plugins: Vec<Box<dyn plugin::Plugin>>,
    invoke_handler: InvokeHandler,
}

impl Default for Builder {
    fn default() -> Self {
        Builder {
            plugins: Vec::new(),
            invoke_handler: Box::new(|_| false),
        }
    }
}

impl Builder {
    pub fn plugin<P: plugin::Plugin + 'static>(mut self, plugin: P) -> Self {
        self.plugins.push(Box::new(plugin));
        self
    }

    pub fn invoke_handler<F>(mut self, handler: F) -> Self
    where
        F: Fn(ipc::Invoke) -> bool + Send + Sync + 'static,
    {
        self.invoke_handler = Box::new(handler);
        self
    }

    pub fn run(self, context: Context) -> Result<(), Error> {
        serde_json::from_str::<ipc::Value>(context.config)
            .map_err(|error| Error(format!("kodra.conf.json: {}", error)))?;
        for (i, plugin) in self.plugins.iter().enumerate() {
            if self.plugins[..i].iter().any(|p| p.name() == plugin.name()) {
                return Err(Error(format!(
                    "plugin {} is registered twice",
                    plugin.name()
                )));
            }
        }
        for line in io::stdin().lock().lines() {
            let line = line.map_err(|error| Error(error.to_string()))?;
            if line.trim().is_empty() {
                continue;
            }
            let message: ipc::Value = serde_json::from_str(&line)
                .map_err(|error| Error(format!("invocation: {}", error)))?;
            let Some(command) = message["cmd"].as_str() else {
                return Err(Error("invocation: no `cmd`".to_string()));
            };
            let invoke = ipc::Invoke::new(command.to_string(), message["args"].clone());
            if !(self.invoke_handler)(invoke) {
                reply(&serde_json::json!({ "error": format!("command {} not found", command) }));
            }
        }
        Ok(())
    }
}

fn reply(line: &ipc::Value) {
    let mut out = io::stdout().lock();
    // A caller that stopped reading has nobody left to answer.
    let _ = writeln!(out, "{}", line).and_then(|()| out.flush());
}
