// Props that React Native Web understands but the native type definitions do not know.

/** Data attributes, rendered as data-* on the web (camelCase keys become kebab-case). */
export const dataSet = (attrs: Record<string, string>) => ({ dataSet: attrs }) as object;

/** A style value that only the web style system understands (box shadows as text, zoom, cursor ...). */
export const webStyle = <T extends object>(s: T) => s as unknown as Record<string, never>;
