// An X server of its own for a program under test, so that two windows never cover each other.
import { spawn } from 'node:child_process';

export function ownDisplay() {
  return new Promise((resolve, reject) => {
    const x = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '';
    x.once('error', reject);
    x.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve({ display: `:${out.trim()}`, stop: () => x.kill('SIGTERM') });
    });
  });
}
