export type InvokeArgs = Record<string, unknown>;

export declare function invoke<T>(cmd: string, args?: InvokeArgs): Promise<T>;
