// Errors of the calendar link and the calendar service's REST API.

export class GoogleAuthExpiredError extends Error {
  constructor() {
    super('Google Calendar access expired');
    this.name = 'GoogleAuthExpiredError';
  }
}

export class GoogleAuthCancelledError extends Error {
  constructor(message = 'Google Calendar consent was cancelled') {
    super(message);
    this.name = 'GoogleAuthCancelledError';
  }
}

export class GoogleApiError extends Error {
  constructor(
    message: string,
    public status: number,
    public reason: string | null,
    /** Seconds the service asked to wait (Retry-After), when it said so. */
    public retryAfter: number | null = null,
  ) {
    super(message);
    this.name = 'GoogleApiError';
  }
  get isRateLimit(): boolean {
    return this.status === 429 || (this.status === 403 && /ratelimit|quotaexceeded/i.test(this.reason ?? ''));
  }
}

export class GoogleSyncTokenInvalidError extends Error {
  constructor() {
    super('Google sync token expired or invalid');
    this.name = 'GoogleSyncTokenInvalidError';
  }
}
