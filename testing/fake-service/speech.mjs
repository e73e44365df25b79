// Speech for the narrated lessons, made with espeak-ng's Brazilian Portuguese voice. Each text is
// synthesised once per process (the cache outlives resets), so repeated tests stay fast.
import { execFile } from 'node:child_process';

const cache = new Map();

/** The WAV bytes of `text` spoken in pt-BR; rejects when espeak-ng is missing or fails. */
export function speak(text) {
  let bytes = cache.get(text);
  if (!bytes) {
    bytes = new Promise((resolve, reject) => {
      execFile('espeak-ng', ['-v', 'pt-br', '-s', '165', '--stdout', text], { encoding: 'buffer', maxBuffer: 32 * 1024 * 1024 }, (error, stdout) => {
        if (error) reject(new Error(`espeak-ng falhou: ${error.message}`));
        else resolve(stdout);
      });
    });
    cache.set(text, bytes);
    bytes.catch(() => cache.delete(text));
  }
  return bytes;
}
