// Settles the start address as a side effect of being imported, ahead of the router.
import { settleStartRoute } from './start-route';

settleStartRoute();
