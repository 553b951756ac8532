export declare function openUrl(url: string | URL): Promise<void>;
