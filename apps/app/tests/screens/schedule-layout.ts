// The hour grid draws chips once it knows its width: jsdom lays nothing out, so give every element a size
// and answer each observed element once.
class SizedObserver {
  constructor(private cb: (e: { target: Element }[]) => void) {}
  observe(target: Element) {
    setTimeout(() => this.cb([{ target }]), 0);
  }
  unobserve() {}
  disconnect() {}
}

export function giveLayoutsASize(width = 900, height = 700): void {
  (window as unknown as { ResizeObserver: unknown }).ResizeObserver = SizedObserver;
  Object.defineProperty(HTMLElement.prototype, 'offsetWidth', { configurable: true, get: () => width });
  Object.defineProperty(HTMLElement.prototype, 'offsetHeight', { configurable: true, get: () => height });
}
