// Opening a link needs the native side; the stand-in only reports that nothing happened.
export async function openUrl(url) {
  throw new Error(`cannot open ${url} without the native side`);
}
